// An image turned upright as its EXIF orientation tag (1 to 8) says, as
// GdkPixbuf turns it on Linux; no Windows header, so that it is tested with
// the Linux unit tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "io/png.h"

namespace tools::win32 {

// The EXIF orientation tag (1 to 8) of a JPEG (in its APP1 Exif segment) or
// a TIFF (in its first directory), as GdkPixbuf's loaders read it; 1,
// upright, for any other file, a file without the tag and a damaged one.
int exiforientation(std::span<const std::uint8_t> file);

// `image` as seen upright when its stored rows carry EXIF orientation
// `orientation`; an unknown value leaves it as it is.
io::RgbaImage upright(const io::RgbaImage& image, int orientation);

}  // namespace tools::win32
