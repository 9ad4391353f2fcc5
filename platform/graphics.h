// The graphics library and its EGA/VGA display driver, as one model: the
// driver's set-up of mode 12h, its drawing through the VGA registers, and the
// library's state (registered driver, result, colour, the 8x8 font).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/clock.h"
#include "platform/vga.h"

namespace platform {

class Console;
class Host;

// A display driver carried in the program's own image.
struct BgiDriver {
  const char* name;
  int driver;   // the driver number initgraph asks for
  int maxmode;  // highest mode it sets
};

namespace bgi {
// Library results (graphresult).
constexpr int grok = 0, grnoinitgraph = -1, grnotdetected = -2, grfilenotfound = -3,
              grinvaliddriver = -4, grinvalidmode = -10;
constexpr int detect = 0, vgadriver = 9, vgahi = 2;
// The time the period driver took for one putpixel, chosen so that painting all
// 640 x 480 pixels takes one second: 1e9 ns / 307,200 = 3,255 ns.
constexpr nanoseconds putpixelcost = second / (vga::width * vga::height);
}  // namespace bgi

class Graphics {
 public:
  Graphics(Vga& vga, Clock& clock, Console& console, Host& host)
      : vga_(vga), clock_(clock), console_(console), host_(host) {}

  int registerdriver(const BgiDriver* driver);
  void init(int* driver, int* mode, const char* path);
  void close();
  int result();
  bool active() const { return active_; }

  void putpixel(int x, int y, int colour);
  unsigned getpixel(int x, int y);
  void setcolor(int colour);
  void outtextxy(int x, int y, const char* text);

  // Called with every putpixel's arguments as the program passed them, before
  // the driver clips them to the screen: how a tool learns what a decoder asked
  // for, off the screen too. It may throw to stop the program's drawing.
  using PixelObserver = std::function<void(int x, int y, int colour)>;
  void observepixels(PixelObserver observer) { observer_ = std::move(observer); }

 private:
  void requireactive();
  void setdrawcolour(std::uint8_t colour);
  void plotbits(int offset, std::uint8_t bits);
  void restoredefaults();

  Vga& vga_;
  Clock& clock_;
  Console& console_;
  Host& host_;
  const BgiDriver* registered_ = nullptr;
  bool active_ = false;
  int result_ = bgi::grok;
  std::uint8_t colour_ = 15;
  PixelObserver observer_;
};

}  // namespace platform
