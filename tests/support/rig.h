// A machine on the headless host, current for the test's lifetime, with
// helpers to look at its screen and to give it a picture file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/hosts/headlessmachine.h"

namespace testing_support {

struct Rig : platform::HeadlessMachine {
  using HeadlessMachine::HeadlessMachine;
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

// A picture file: the 128-byte header (zeros) followed by `codes`.
std::vector<std::uint8_t> picturebytes(const std::vector<std::uint8_t>& codes);

// Writes the 640x480 image a test got as PNG beside the reference it was
// compared with (NAME.png -> NAME.actual.png), for a look; returns the path.
std::string saveactual(const std::vector<std::uint8_t>& indices, const std::string& reference);

// Fails the running test unless the 640x480 screen equals the golden image
// at `reference`, naming the first differing pixel and saving the actual one.
void expectgolden(const std::vector<std::uint8_t>& screen, const std::string& reference);

}  // namespace testing_support
