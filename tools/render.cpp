#include "tools/render.h"

#include "platform/bgi.h"
#include "platform/files.h"
#include "platform/hosts/headless.h"
#include "platform/machine.h"
#include "show/picture.h"

namespace tools {

std::optional<std::vector<std::uint8_t>> renderpicture(const std::string& path) {
  platform::HeadlessHost host;
  platform::Machine machine(host);
  platform::CurrentMachine current(machine);
  int driver = platform::bgi::vgadriver, mode = platform::bgi::vgahi;
  registerbgidriver(&egavgadriver);
  initgraph(&driver, &mode, "");
  picturefile = platform::openforreading(path.c_str());
  if (picturefile == nullptr) return std::nullopt;
  showpicture();
  std::fclose(picturefile);
  picturefile = nullptr;
  const std::uint8_t* screen = machine.vga.scanout();
  // scanout refreshes only changed rows; a fresh mode set marked them all.
  return std::vector<std::uint8_t>(screen, screen + platform::vga::width * platform::vga::height);
}

}  // namespace tools
