// A machine on the headless host, current for the test's lifetime, with
// helpers to look at its screen and to give it a picture file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/hosts/headless/headlessmachine.h"

namespace testing_support {

// Its disk holds the show's picture file as the desktop's does: the file of
// that name in the current directory.
struct Rig : platform::HeadlessMachine {
  explicit Rig(platform::HeadlessHost::Options options = {});
  std::uint8_t at(int x, int y) const { return machine.vga.pixel(x, y); }
  // The screen as 640x480 indices.
  std::vector<std::uint8_t> screen() const;
};

// A fresh directory that is the current one for the object's lifetime.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

 private:
  std::filesystem::path path_, previous_;
};

// A full device (/dev/full's numbers) named `name` in the current folder,
// made as root, as CI runs: a test never hands the machine's own /dev to what
// writes, which a fault could rename a file over. False, with why, when the
// node cannot be made.
bool makefulldevice(const char* name, std::string& why);

// A picture file: the 128-byte header (zeros) followed by `codes`.
std::vector<std::uint8_t> picturebytes(const std::vector<std::uint8_t>& codes);

// A small PNG of the display's colours that says in its header that it is
// `width` x `height` (its IHDR's CRC made good again): a decompression bomb
// as a reader first sees it.
std::vector<std::uint8_t> pngdeclaring(std::uint32_t width, std::uint32_t height);

// Writes the image a test got (640x480 unless sized) as PNG beside the
// reference it was compared with (NAME.png -> NAME.actual.png), for a look;
// returns the path, and why when it could not be written.
std::string saveactual(const std::vector<std::uint8_t>& indices, const std::string& reference,
                       int width = platform::vga::width, int height = platform::vga::height);

// An image compared with its golden PNG: empty when they are equal; otherwise
// what differs (the first differing pixel, or that the reference cannot be
// read), the actual image having been written beside the reference.
std::string goldenmismatch(const std::vector<std::uint8_t>& indices, const std::string& reference,
                           int width = platform::vga::width, int height = platform::vga::height);

}  // namespace testing_support
