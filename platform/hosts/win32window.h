// The machine's screen in a window of its own, through GDI.
//
// The screen is kept as a 4-bit device-independent bitmap whose colour table
// is the VGA's palette, and StretchDIBits draws it at the largest whole
// scale that fits, centred, black around it: every pixel a sharp square, the
// palette looked up by GDI itself. A present sends only the rows that
// changed; a repaint the window asks for is drawn from the kept bitmap.
//
// The text screen takes the picture's 4:3 place as on the SDL host
// (textmode::lineat and dotat): its 720x400 dots become a bitmap 640 wide and
// 480 x scale tall, so that lines repeat as evenly as there, and only the
// width is stretched.
//
// Keys go through the PC key table (keymap_win32); WM_SYSKEYDOWN is taken
// here too, so that Alt and F10 never start the window menu's modal loop, which
// would hold the show still. Alt+F4 still closes the window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hosts/scaler.h"
#include "platform/keyboard.h"

namespace platform::win32 {

// What the window's messages asked for since they were last taken.
struct WindowInput {
  std::vector<Keystroke> keys;
  bool brk = false;
  bool closed = false;
  bool keypressed = false;  // a fresh press of a key the PC would take (not auto-repeat)
  bool printscreen = false;
};

class Window {
 public:
  Window() = default;
  ~Window() { close(); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool open(std::string& why);
  void close();
  bool isopen() const { return hwnd_ != nullptr; }

  // Rows [first, last] of the 640x480 colour indices, kept and drawn.
  void showgraphics(const std::uint8_t* indices, int first, int last);
  // The text mode's 720x400 dots, kept and drawn.
  void showtext(const std::uint8_t* dots);

  // Dispatches the messages that have arrived; their input is then take()n.
  void pump();
  WindowInput take();

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void keydown(WPARAM vk, LPARAM flags);
  void character(WPARAM unit);
  void resized();
  void buildtext();
  void draw(HDC dc, int firstrow, int rows);
  void drawborder(HDC dc);
  void togglefullscreen();
  int stride() const;

  HWND hwnd_ = nullptr;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[16];
  } info_{};
  std::vector<BYTE> bits_;          // top-down rows of 4-bit pixels
  std::vector<std::uint8_t> dots_;  // the text screen's, while it is shown
  bool text_ = false;
  int bitmaprows_ = 0;
  Viewport view_;
  bool fullscreen_ = false;
  WINDOWPLACEMENT placement_{};
  LONG_PTR windowedstyle_ = 0;
  WindowInput input_;
  bool suppresschar_ = false;  // the next WM_CHAR belongs to a key already taken
  std::uint8_t charscan_ = 0;
};

}  // namespace platform::win32
