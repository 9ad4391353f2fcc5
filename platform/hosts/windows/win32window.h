// The machine's screen in a window of its own, through GDI.
//
// The window keeps its client area's pixels in memory, 32 bits each, and the
// host draws them through the presentation stage every host shares (the
// scaler's largest whole scale that fits, centred, black around it; the text
// screen in the picture's 4:3 place). A present hands GDI only the box that
// changed (SetDIBitsToDevice, no scaling there); a repaint the window asks
// for is sent from the kept pixels. When they are made anew (the window
// opened, resized, full screen) the host is asked to draw them all again at
// once, also inside the loop Windows holds the program in while the user
// drags the window's edge.
//
// Keys go through the PC key table (keymap_win32); WM_SYSKEYDOWN is taken
// here too, so that Alt and F10 never start the window menu's modal loop, which
// would hold the show still. Alt+F4 still closes the window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/hosts/stage/keytext.h"
#include "platform/hosts/stage/scaler.h"
#include "platform/keyboard.h"

namespace platform::win32 {

// What the window's messages asked for since they were last taken.
struct WindowInput {
  std::vector<Keystroke> keys;
  bool brk = false;
  bool closed = false;
  bool keypressed = false;  // a press that dismisses the text screen (keymap::dismisses)
  bool printscreen = false;
};

class Window {
 public:
  // Draws the whole of the window's new pixels.
  using Redraw = std::function<void()>;

  Window() = default;
  ~Window() { close(); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool open(Redraw redraw, std::string& why);
  void close();
  bool isopen() const { return hwnd_ != nullptr; }

  // The client area's pixels to draw into, and the screen's place in them.
  const Surface& surface() const { return surface_; }
  const Viewport& view() const { return view_; }
  // A box of the pixels to the screen.
  void show(const Rect& box);

  // Dispatches the messages that have arrived; their input is then take()n.
  void pump();
  WindowInput take();

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void keydown(WPARAM vk, LPARAM flags);
  void character(WPARAM unit);
  void resized();
  void paint();
  void blit(HDC dc, Rect box) const;
  void togglefullscreen();

  HWND hwnd_ = nullptr;
  Redraw redraw_;
  std::vector<std::uint32_t> pixels_;  // top-down rows, 0x00RRGGBB as a 32-bit DIB has them
  Surface surface_{nullptr, 0, 0, 0};
  Viewport view_;
  bool fullscreen_ = false;
  WINDOWPLACEMENT placement_{};
  LONG_PTR windowedstyle_ = 0;
  WindowInput input_;
  keymap::KeyText pairing_;  // WM_KEYDOWN and the WM_CHAR that follows it
};

}  // namespace platform::win32
