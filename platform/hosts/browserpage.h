// What the browser host asks of the page's script (web/library.js), and what
// the script reads from the host.
#pragma once

#include <cstdint>

extern "C" {
// Shows the box at (x, y), w x h pixels, of a width x height RGBA screen
// (the canvas takes that size first if it had another, and is black then;
// an empty box only sets the size).
void afz_present(const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h);
// The text screen's words for screen readers; the canvas's accessible name.
void afz_settext(const char* utf8);
void afz_setlabel(const char* utf8);
void afz_togglefullscreen();
// The picture file as fetched: its size (-1 when there is none) and bytes, and
// why it is missing or cut short ("" when it is whole).
int afz_picturesize();
void afz_picturecopy(void* to);
void afz_picturenote(char* utf8, int size);
}
