// The picture stage: the picture file, decoded onto the screen.
//
// The file holds a 128-byte header that is never read, then run-length codes,
// one byte a pixel, 640 pixels a row from the top-left corner: a byte with both
// top bits set is a run of (byte & 0x3F) pixels in the colour of the byte that
// follows; any other byte is one pixel of its own colour.
#pragma once

#include <cstdio>

// The open picture file; null when it could not be opened.
extern std::FILE* picturefile;

// Reads picturefile from byte 128 to its end and plots every pixel as it is
// decoded, so the picture is seen painting from the top down.
void showpicture();
