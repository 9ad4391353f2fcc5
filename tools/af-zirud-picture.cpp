// af-zirud-picture: make, render and check the show's picture files.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/vga.h"
#include "tools/check.h"
#include "tools/convert.h"
#include "tools/imageplugin.h"
#include "tools/outputfile.h"
#include "tools/pcx.h"
#include "tools/recordcommand.h"
#include "tools/png.h"
#include "tools/render.h"

#ifndef AFZ_VERSION
#define AFZ_VERSION "unknown"
#endif

namespace {

const std::string usage = std::string(
    "Usage: af-zirud-picture make [--dither] INPUT OUTPUT\n"
    "       af-zirud-picture render PICTURE OUTPUT.png\n"
    "       af-zirud-picture check PICTURE\n") + tools::recordusage +
    "       af-zirud-picture --help | --version\n"
    "\n"
    "Makes, renders and checks picture files for af-zirud, which shows the file\n"
    "af-zirud.000 from the directory it is started in. OUTPUT - is standard output.\n"
    "\n"
    "  make     turns an image (PNG, JPEG, GIF, BMP, TIFF, ...) into a picture file:\n"
    "           turned upright as its EXIF orientation says, scaled to fit 640x480\n"
    "           keeping its aspect, centred on black, each pixel the nearest of the\n"
    "           display's 16 colours; --dither spreads the error (Floyd-Steinberg).\n"
    "           The file is a PCX that other programs open too.\n"
    "  render   writes the screen that af-zirud paints from PICTURE as a PNG.\n"
    "  check    tells what would make PICTURE show otherwise than meant; exit\n"
    "           status 0 when it will show as meant, 1 when not.\n" + tools::recordhelp;

int fail(const std::string& what, const std::string& why) {
  std::cerr << "af-zirud-picture: " << what << ": " << why << "\n";
  return 2;
}

// The name an output goes by in messages.
std::string outputname(const std::string& path) { return path == "-" ? "standard output" : path; }

int make(const std::string& input, const std::string& output, bool dither) {
  tools::Image image;
  std::string warning, why;
  if (!tools::loadimagefromplugin(input, image, warning, why)) return fail(input, why);
  if (!warning.empty()) std::cerr << "af-zirud-picture: " << input << ": warning: " << warning << "\n";
  const std::vector<std::uint8_t> file = tools::pcx::encode(tools::topicture(image, dither));
  const bool written = tools::writeoutput(
      output,
      [&](std::FILE* out, std::string& reason) {
        if (std::fwrite(file.data(), 1, file.size(), out) == file.size()) return true;
        reason = std::strerror(errno);
        return false;
      },
      why);
  return written ? 0 : fail(outputname(output), why);
}

int render(const std::string& picture, const std::string& output) {
  const auto screen = tools::renderpicture(picture);
  if (!screen) return fail(picture, std::strerror(errno));
  std::string why;
  const bool written = tools::writeoutput(
      output,
      [&](std::FILE* out, std::string& reason) {
        return tools::writepalettepng(out, screen->data(), platform::vga::width, platform::vga::height, reason);
      },
      why);
  return written ? 0 : fail(outputname(output), why);
}

int run(std::vector<std::string> args) {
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
  if (command == "record") return tools::recordcommand(args);
  std::cerr << "af-zirud-picture: unknown command or wrong arguments: " << command << "\n\n" << usage;
  return 2;
}

// Whatever a command wrote to standard output must have got there: a full
// disk or a closed pipe is an error, as with the standard tools.
bool closestandardoutput() {
  std::cout.flush();
  const bool streamed = static_cast<bool>(std::cout);
  const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
  return std::fclose(stdout) == 0 && flushed && streamed;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = run(std::vector<std::string>(argv + 1, argv + argc));
  if (!closestandardoutput()) return fail("standard output", std::strerror(errno));
  return status;
}
