// Until the tool's libpng reader lands: a PNG in memory through SDL_image.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "tools/png.h"

namespace tools {

bool decodepng(const std::uint8_t* data, std::size_t size, Image& image, std::string& why) {
  // The final 1 has SDL_image close the stream, on failure too, so only the surface is left to
  // free.
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
  if (loaded == nullptr) {
    why = IMG_GetError();
    return false;
  }
  // RGBA32 means the bytes r, g, b, a in memory order on any machine.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) {
    why = SDL_GetError();
    return false;
  }
  image = {rgba->w, rgba->h, std::vector<std::uint8_t>(static_cast<std::size_t>(rgba->w) * rgba->h * 4)};
  // Copied row by row because the surface's pitch may exceed w * 4, while Image is packed.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&image.rgba[static_cast<std::size_t>(y) * rgba->w * 4],
                static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace tools
