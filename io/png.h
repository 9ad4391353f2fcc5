// PNG files of a screen (640x480 graphics, or the 720x400 text screen)
// through libpng: 16 colour indices written as a 4-bit palette image, and
// PNGs read back. The colours are the caller's, so that this library knows
// nothing of the machine whose screen it writes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "colour/rgb.h"

namespace io {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, rows top to bottom
};

// A PNG that keeps a palette, as it is stored: an index a pixel into
// `colours`, 4 bytes (RGBA) an entry.
struct IndexedImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> indices;
  std::vector<std::uint8_t> colours;
};

// Colour indices 0-15 as a 4-bit palette PNG in `palette`'s colours.
bool writepalettepng(std::FILE* out, const std::uint8_t* indices, int width, int height, const colour::Palette& palette,
                     std::string& why);
// The same PNG's bytes, made in memory.
bool encodepalettepng(const std::uint8_t* indices, int width, int height, const colour::Palette& palette,
                      std::string& png, std::string& why);

// A PNG held in memory, decoded to RGBA; one that declares more than
// `maxpixels` pixels is refused before its pixels are decoded.
bool decodepng(const std::uint8_t* data, std::size_t size, std::int64_t maxpixels, RgbaImage& image,
               std::string& why);
// The same for a PNG with a palette, its indices kept; one without a palette
// gives `image` empty (no indices), for decodepng to read. A function here
// that can fail returns false with the reason in `why` (io/failure.h).
bool decodeindexedpng(const std::uint8_t* data, std::size_t size, std::int64_t maxpixels, IndexedImage& image,
                      std::string& why);

// A width x height PNG read back to indices of `palette`; nullopt if it is
// not such a picture or shows a colour not in it.
std::optional<std::vector<std::uint8_t>> readindexedpng(const std::string& path, int width, int height,
                                                        const colour::Palette& palette);

}  // namespace io
