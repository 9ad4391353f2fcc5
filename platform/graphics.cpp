#include "platform/graphics.h"

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/font.h"
#include "platform/host.h"

namespace platform {

using namespace vga;

int Graphics::registerdriver(const BgiDriver* driver) {
  if (driver == nullptr || driver->name == nullptr) return result_ = bgi::grinvaliddriver;
  registered_ = driver;
  return driver->driver;
}

void Graphics::init(int* driver, int* mode, const char* /*path*/) {
  // The program carries its driver; with none registered there is no driver
  // file on disk to fall back on, whatever the path says.
  auto fail = [&](int code) {
    result_ = code;
    *driver = code;
  };
  if (*driver == bgi::detect) {
    *driver = bgi::vgadriver;
    *mode = bgi::vgahi;
  }
  if (registered_ == nullptr || registered_->driver != *driver) return fail(bgi::grfilenotfound);
  if (*mode != bgi::vgahi) return fail(bgi::grinvalidmode);
  std::string why;
  if (!host_.opendisplay(why)) {
    // Written piece by piece: printf would bring its formatter, floating
    // point and all, into every build of the model, the page's included.
    std::fputs("af-zirud: no graphics display: ", stderr);
    std::fputs(why.c_str(), stderr);
    std::fputc('\n', stderr);
    return fail(bgi::grnotdetected);
  }
  vga_.setmode12h();
  active_ = true;
  colour_ = 15;
  result_ = bgi::grok;
}

void Graphics::close() {
  if (!active_) return;
  active_ = false;
  host_.closedisplay();
  console_.clear();
}

int Graphics::result() {
  const int r = result_;
  result_ = bgi::grok;
  return r;
}

void Graphics::requireactive() {
  if (active_) return;
  std::fputs("\nBGI Error: Graphics not initialized (use 'initgraph')\n\n", stdout);
  std::fflush(stdout);
  throw ProgramEnd{status::graphicserror};
}

// The driver draws with set/reset: every plane takes the colour's bit for the
// pixels selected by the bit mask and keeps the rest from the latches.
void Graphics::setdrawcolour(std::uint8_t colour) {
  vga_.outportb(graphicsindex, gcsetreset);
  vga_.outportb(graphicsdata, colour);
  vga_.outportb(graphicsindex, gcenablesetreset);
  vga_.outportb(graphicsdata, 0x0F);
}

void Graphics::plotbits(int offset, std::uint8_t bits) {
  const auto at = static_cast<std::uint16_t>(offset);
  vga_.outportb(graphicsindex, gcbitmask);
  vga_.outportb(graphicsdata, bits);
  vga_.read(at);  // loads the latches
  vga_.write(at, 0xFF);
}

// Every operation hands the card back in write mode 0, replace, set/reset off,
// all planes and bits enabled, so a plain write to display memory stores its
// byte in all four planes.
void Graphics::restoredefaults() {
  vga_.outportb(graphicsindex, gcenablesetreset);
  vga_.outportb(graphicsdata, 0x00);
  vga_.outportb(graphicsindex, gcbitmask);
  vga_.outportb(graphicsdata, 0xFF);
}

void Graphics::putpixel(int x, int y, int colour) {
  requireactive();
  if (observer_) observer_(x, y, colour);
  clock_.advance(bgi::putpixelcost);
  if (x < 0 || x >= width || y < 0 || y >= height) return;
  setdrawcolour(colour & 0x0F);
  plotbits(y * bytesperrow + x / 8, static_cast<std::uint8_t>(0x80 >> (x % 8)));
  restoredefaults();
}

unsigned Graphics::getpixel(int x, int y) {
  requireactive();
  if (x < 0 || x >= width || y < 0 || y >= height) return 0;
  return vga_.pixel(x, y);
}

void Graphics::setcolor(int colour) {
  requireactive();
  colour_ = colour & 0x0F;
}

void Graphics::outtextxy(int x, int y, const char* text) {
  requireactive();
  setdrawcolour(colour_);
  for (; *text; ++text, x += font::cellsize) {
    // A character whose cell is not wholly on the screen is skipped.
    if (x < 0 || y < 0 || x + font::cellsize > width || y + font::cellsize > height) continue;
    const int shift = x % 8;
    for (int r = 0; r < font::cellsize; ++r) {
      const unsigned bits = font::glyphrow(static_cast<unsigned char>(*text), r);
      if (bits == 0) continue;
      const int offset = (y + r) * bytesperrow + x / 8;
      plotbits(offset, static_cast<std::uint8_t>(bits >> shift));
      if (shift != 0 && (bits << (8 - shift) & 0xFF)) plotbits(offset + 1, static_cast<std::uint8_t>(bits << (8 - shift)));
    }
  }
  restoredefaults();
}

}  // namespace platform
