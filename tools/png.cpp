/*
 * Converts between colour indices and 24-bit RGB PNG files through SDL_image, with the VGA's
 * 16-entry palette as the one colour table. The overloads without a size pass the VGA screen's
 * dimensions to the sized ones, which do the work. Writing expands each index to three bytes;
 * reading goes the other way by exact match.
 */
#include "tools/png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "platform/vga.h"

namespace tools {
namespace {
using platform::vga::palette;

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;
}  // namespace

bool writeindexedpng(const std::string& path, const std::vector<std::uint8_t>& indices, std::string* why) {
  return writeindexedpng(path, indices, platform::vga::width, platform::vga::height, why);
}

std::optional<std::vector<std::uint8_t>> readindexedpng(const std::string& path) {
  return readindexedpng(path, platform::vga::width, platform::vga::height);
}

bool writeindexedpng(const std::string& path, const std::vector<std::uint8_t>& indices, int width, int height,
                     std::string* why) {
  Surface surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24));
  // The count must match exactly, as the loops below index width * height entries unchecked.
  if (!surface || indices.size() != static_cast<std::size_t>(width * height)) {
    if (why) *why = surface ? "wrong picture size" : SDL_GetError();
    return false;
  }
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by pitch, since SDL may pad them beyond 3 * width bytes.
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < width; ++x) {
      // The mask keeps the look-up inside the table: 0x1F is drawn as colour 15.
      const auto& c = palette[indices[y * width + x] & 0x0F];
      row[3 * x] = c.r, row[3 * x + 1] = c.g, row[3 * x + 2] = c.b;
    }
  }
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
    if (why) *why = IMG_GetError();
    return false;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> readindexedpng(const std::string& path, int width, int height) {
  Surface loaded(IMG_Load(path.c_str()));
  if (!loaded || loaded->w != width || loaded->h != height) return std::nullopt;
  // Whatever format was stored becomes r, g, b bytes, which the comparison below relies on.
  Surface rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
  if (!rgb) return std::nullopt;
  std::vector<std::uint8_t> indices(width * height);
  for (int y = 0; y < height; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
    for (int x = 0; x < width; ++x) {
      int found = -1;
      for (int i = 0; i < 16 && found < 0; ++i)
        if (palette[i].r == row[3 * x] && palette[i].g == row[3 * x + 1] && palette[i].b == row[3 * x + 2]) found = i;
      // One pixel outside the palette rejects the whole picture.
      if (found < 0) return std::nullopt;
      indices[y * width + x] = static_cast<std::uint8_t>(found);
    }
  }
  return indices;
}

}  // namespace tools
