// The machine's screen in a window of its own, through GDI.
//
// The window keeps its client area's pixels in memory, 32 bits each, and the
// host draws them through the presentation stage every host shares (the
// scaler's largest whole scale that fits, centred, black around it; the text
// screen in the picture's 4:3 place). A present hands GDI only the box that
// changed (SetDIBitsToDevice, no scaling there); a repaint the window asks
// for is sent from the kept pixels. When they are made anew (the window
// opened, resized, full screen) the host is asked to draw them all again at
// once, also while the user drags the window's edge.
//
// The program is aware of each monitor's DPI (its manifest says so), so
// sizes here are the monitor's own pixels: the window opens on the monitor it
// was started on, the picture as large as fits there, its frame as thick as
// that monitor's DPI makes it (win32windowsize), and it keeps its size on the
// glass when it moves to a monitor of another DPI.
//
// Holding the title bar or dragging an edge puts the thread in Windows' own
// move and size loop until the button is let go. So that the show goes on
// meanwhile, the messages are dispatched on a fiber of their own: a pump
// switches to it and it switches back when the queue is empty, and during
// the loop a timer's tick switches back from inside it, so the show runs
// between ticks, its waits kept by the host to their deadlines.
//
// Keys go through the PC key table (win32keymap); WM_SYSKEYDOWN is taken
// here too, so that Alt and F10 never start the window menu's modal loop, which
// would hold the show still. Alt+F4 still closes the window.
#pragma once

#include <windows.h>

#include <chrono>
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

class GdiWindow {
 public:
  // Draws the whole of the window's new pixels.
  using Redraw = std::function<void()>;

  GdiWindow() = default;
  ~GdiWindow();
  GdiWindow(const GdiWindow&) = delete;
  GdiWindow& operator=(const GdiWindow&) = delete;

  bool open(Redraw redraw, std::string& why);
  void close();
  bool isopen() const { return hwnd_ != nullptr; }

  // The client area's pixels to draw into, and the screen's place in them.
  const Surface& surface() const { return surface_; }
  const Viewport& view() const { return view_; }
  // A box of the pixels to the screen.
  void show(const Rect& box);

  // Dispatches the messages that have arrived; their input is then take()n.
  // While the window is held the move and size loop has them, and a pump
  // does nothing.
  void pump();
  WindowInput take();
  // While the window is held, in the move and size loop: the loop runs until
  // its next tick, one a `movetick` apart.
  bool moving() const { return moving_; }
  void awaittick();
  static constexpr std::chrono::milliseconds movetick{16};  // about a frame

  // `text` in the title for a few seconds, then the title again.
  void say(const std::string& text);

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static void CALLBACK messageloop(void* window);
  void dispatch();
  void endmoving();
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT timer(WPARAM id);
  void limits(MINMAXINFO& limits) const;
  LRESULT dpiscaledsize(UINT dpi, SIZE& size) const;
  void dpichanged(const RECT& suggested);
  void keydown(WPARAM vk, LPARAM flags);
  void character(WPARAM unit);
  void resized();
  void paint();
  void blit(HDC dc, Rect box) const;
  void togglefullscreen();

  HWND hwnd_ = nullptr;
  Redraw redraw_;
  void* showfiber_ = nullptr;     // the thread's own, where the show runs
  void* messagefiber_ = nullptr;  // where messages are dispatched
  bool converted_ = false;        // the thread became a fiber here
  bool moving_ = false;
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
