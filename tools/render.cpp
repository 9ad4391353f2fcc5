#include "tools/render.h"

#include "platform/files.h"
#include "platform/hosts/headlessmachine.h"
#include "show/picture.h"

namespace tools {

std::optional<std::vector<std::uint8_t>> renderpicture(const std::string& path) {
  platform::HeadlessMachine pc;
  pc.entergraphics();
  picturefile = platform::openforreading(path.c_str());
  if (picturefile == nullptr) return std::nullopt;
  showpicture();
  std::fclose(picturefile);
  picturefile = nullptr;
  const std::uint8_t* screen = pc.machine.vga.scanout();
  // scanout refreshes only changed rows; a fresh mode set marked them all.
  return std::vector<std::uint8_t>(screen, screen + platform::vga::width * platform::vga::height);
}

}  // namespace tools
