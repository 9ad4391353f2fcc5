// An ordinary image made into the show's 640x480 picture in the display's 16
// standard colours.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, rows top to bottom
};

// Scales the image to fit 640x480 keeping its aspect (averaging in linear
// light when it shrinks, repeating pixels when it grows), centres it on black
// (transparent parts are black too), and gives each pixel the nearest of the
// 16 colours by OKLab distance; with `dither`, Floyd-Steinberg error diffusion
// in linear light spreads what each choice missed.
std::vector<std::uint8_t> topicture(const Image& image, bool dither);

// The nearest of the 16 colours to an sRGB colour, by OKLab distance.
int nearestcolour(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace tools
