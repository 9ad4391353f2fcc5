// An ordinary image made into the show's 640x480 picture in the display's 16
// standard colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/failure.h"
#include "io/png.h"
#include "tools/read/limits.h"

namespace tools {

constexpr std::int64_t maxside = makelimits.maxside;
constexpr std::int64_t maxpixels = makelimits.maxpixels;

// Whether an image of this size can be made a picture; false with why not.
inline bool sizefits(std::int64_t width, std::int64_t height, std::string& why) {
  if (width <= maxside && height <= maxside && width * height <= maxpixels) return true;
  return io::failwith(why, "declares " + std::to_string(width) + "x" + std::to_string(height) +
                               " pixels, more than any picture needs (at most " + std::to_string(maxside) +
                               " on a side and " + std::to_string(maxpixels / 1'000'000) + " megapixels)");
}

// An image as it is read: RGBA, rows top to bottom.
using Image = io::RgbaImage;

// A PNG held in memory, decoded to RGBA; refused past maxpixels.
inline bool decodepng(const std::uint8_t* data, std::size_t size, Image& image, std::string& why) {
  return io::decodepng(data, size, maxpixels, image, why);
}

// Scales the image to fit 640x480 keeping its aspect (averaging in linear
// light when it shrinks, repeating pixels when it grows), centres it on black
// (transparent parts are black too), and gives each pixel the nearest of the
// 16 colours by OKLab distance, weighing chroma more near grey, so that a
// grey stays grey (convert.cpp); with `dither`, Floyd-Steinberg error diffusion
// in linear light spreads what each choice missed.
std::vector<std::uint8_t> topicture(const Image& image, bool dither);

// The nearest of the 16 colours to an sRGB colour, by the same distance;
// one with less than full alpha is taken over black, as topicture takes it,
// so that a colour gives the same index here as in topicture's 640x480 image
// without dithering.
int nearestcolour(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t alpha = 255);

}  // namespace tools
