// Images read for `make` through GdkPixbuf, without trusting them.
#pragma once

#include <string>

#include "tools/read/convert.h"

namespace tools {

// Reads the image file at `path` in any format GdkPixbuf knows (PNG, JPEG,
// GIF, BMP, TIFF, ...), turned upright as its EXIF orientation says. Its size
// is read before anything is decoded: an image larger than sizefits allows
// is refused, and a large one is decoded at a half, a quarter or an eighth of
// its size where that still leaves two image pixels for every screen pixel.
// False, with the reason in `why`, when no picture can be made of the file; a
// picture can still be made when `warning` is set (a JPEG or PNG cut short,
// an image damaged part way).
bool loadimage(const std::string& path, Image& image, std::string& warning, std::string& why);

}  // namespace tools
