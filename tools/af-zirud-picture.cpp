// af-zirud-picture: make, render and check the show's picture files.
#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/atomicfile.h"
#include "tools/check.h"
#include "tools/convert.h"
#include "tools/pcx.h"
#include "tools/png.h"
#include "tools/render.h"

#ifndef AFZ_VERSION
#define AFZ_VERSION "unknown"
#endif

namespace {

constexpr const char* usage =
    "Usage: af-zirud-picture make [--dither] INPUT OUTPUT\n"
    "       af-zirud-picture render PICTURE OUTPUT.png\n"
    "       af-zirud-picture check PICTURE\n"
    "       af-zirud-picture --help | --version\n"
    "\n"
    "Makes, renders and checks picture files for af-zirud, which shows the file\n"
    "af-zirud.000 from the directory it is started in.\n"
    "\n"
    "  make     turns an image (PNG, JPEG, GIF, BMP, ...) into a picture file: scaled\n"
    "           to fit 640x480 keeping its aspect, centred on black, each pixel the\n"
    "           nearest of the display's 16 colours; --dither spreads the error\n"
    "           (Floyd-Steinberg). The file is a PCX that other programs open too.\n"
    "  render   writes the screen that af-zirud paints from PICTURE as a PNG.\n"
    "  check    tells what would make PICTURE show otherwise than meant; exit\n"
    "           status 0 when it will show as meant, 1 when not.\n";

int fail(const std::string& what, const std::string& why) {
  std::cerr << "af-zirud-picture: " << what << ": " << why << "\n";
  return 2;
}

int make(const std::string& input, const std::string& output, bool dither) {
  SDL_Surface* loaded = IMG_Load(input.c_str());
  if (loaded == nullptr) return fail(input, IMG_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return fail(input, SDL_GetError());
  tools::Image image{rgba->w, rgba->h, {}};
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y)
    std::memcpy(&image.rgba[static_cast<std::size_t>(y) * image.width * 4],
                static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<std::size_t>(image.width) * 4);
  SDL_FreeSurface(rgba);
  const std::vector<std::uint8_t> file = tools::pcx::encode(tools::topicture(image, dither));
  std::string why;
  const bool written = tools::writeatomically(
      output,
      [&](const std::string& temporary, std::string& reason) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        out.close();
        if (!out) reason = std::strerror(errno);
        return static_cast<bool>(out);
      },
      why);
  return written ? 0 : fail(output, why);
}

int render(const std::string& picture, const std::string& output) {
  const auto screen = tools::renderpicture(picture);
  if (!screen) return fail(picture, std::strerror(errno));
  std::string why;
  const bool written = tools::writeatomically(
      output, [&](const std::string& temporary, std::string& reason) {
        return tools::writeindexedpng(temporary, *screen, &reason);
      }, why);
  return written ? 0 : fail(output, why);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << usage;
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    std::cout << usage;
    return 0;
  }
  if (args[0] == "--version") {
    std::cout << "af-zirud-picture " << AFZ_VERSION << "\n";
    return 0;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  bool dither = false;
  if (command == "make" && !args.empty() && args[0] == "--dither") {
    dither = true;
    args.erase(args.begin());
  }
  if (command == "make" && args.size() == 2) return make(args[0], args[1], dither);
  if (command == "render" && args.size() == 2) return render(args[0], args[1]);
  if (command == "check" && args.size() == 1) return tools::check(args[0], stdout, stderr);
  std::cerr << "af-zirud-picture: unknown command or wrong arguments: " << command << "\n\n" << usage;
  return 2;
}
