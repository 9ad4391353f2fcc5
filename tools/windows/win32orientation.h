// An image turned upright as its EXIF orientation tag (1 to 8) says, as
// GdkPixbuf turns it on Linux; no Windows header, so that it is tested with
// the Linux unit tests.
#pragma once

#include "io/png.h"

namespace tools::win32 {

// `image` as seen upright when its stored rows carry EXIF orientation
// `orientation`; an unknown value leaves it as it is.
io::RgbaImage upright(const io::RgbaImage& image, int orientation);

}  // namespace tools::win32
