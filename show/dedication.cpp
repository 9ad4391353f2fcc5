#include "show/dedication.h"

#include <cstdint>

#include "platform/bgi.h"
#include "platform/conio.h"
#include "platform/dos.h"

const char dedication[] =
    "THIS ANSI PORTFOLIO WAS ASSEMBLED BY NOVA R IN MEMORY OF AMBER FALCON'S   MANY YEARS OF "
    "CONTRIBUTIONS TO THE SCENE, BOTH AS A SYSOP AND AN ARTIST... FROM ALL OF US IN THE SCENE, "
    "THANK YOU!";

namespace {
constexpr int white = 15;
constexpr int lastcharacter = sizeof(dedication) - 2;  // 187: the "!"
// The text's first cell starts in the last column (x = 608) and slides left
// eight pixels (one column) a frame until it reaches the first.
constexpr int startx = 608, texty = 460, step = 8;
constexpr std::uint16_t statusport = 0x3DA;
constexpr std::uint8_t vretrace = 0x08;
// The band cleared behind the text: 480 words of display memory from offset
// 0x8F00, i.e. from pixel (384, 457) to (383, 469), in all four planes at once.
constexpr std::uint16_t videosegment = 0xA000, bandoffset = 0x8F00;
constexpr int bandwords = 480;

void clearband() {
  for (int i = 0; i < bandwords; ++i) poke(videosegment, static_cast<std::uint16_t>(bandoffset + 2 * i), 0);
}
}  // namespace

void scrolldedication() {
  setcolor(white);
  std::int16_t slide = 0, dropping = 0, dropped = 0;
  while (!kbhit()) {
    if (dropping) {
      if (dropped >= lastcharacter) {
        dropped = 0;
        slide = 0;
        dropping = 0;
      } else {
        ++dropped;
      }
    }
    while (!(inportb(statusport) & vretrace)) {
    }
    clearband();
    outtextxy(startx - slide, texty, dedication + dropped);
    if (!dropping) {
      slide = static_cast<std::int16_t>(slide + step);
      if (slide == startx) dropping = 1;
    }
    delay(100);
  }
  getch();
}
