/*
 * Provides the surroundings and input files for the tests, and compares images with references.
 * Rig places the picture file on the machine's disk under a relative name, and ScratchDirectory
 * moves the process into a new folder, so together they give a test its own picture. The current
 * directory belongs to the whole process, so scratch directories must be nested, not overlapped
 * between threads. For images, goldenmismatch reads the reference and passes a failing image to
 * saveactual, which returns text for the test's message.
 */
#include "tests/support/rig.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include "io/outputfile.h"
#include "platform/hosts/files/hostfiles.h"
#include "show/show.h"
#include "tools/picture/png.h"

namespace testing_support {

Rig::Rig(platform::HeadlessHost::Options options) : HeadlessMachine(std::move(options)) {
  machine.files.place(picturename, platform::hostfiles::pathsource(picturename));
}

std::vector<std::uint8_t> Rig::screen() const {
  // Pixels are stored row by row, so (1, 2) is at index 1281; goldenmismatch turns an index back
  // into coordinates by the same rule.
  std::vector<std::uint8_t> out(platform::vga::width * platform::vga::height);
  for (int y = 0; y < platform::vga::height; ++y)
    for (int x = 0; x < platform::vga::width; ++x) out[y * platform::vga::width + x] = at(x, y);
  return out;
}

ScratchDirectory::ScratchDirectory() : previous_(std::filesystem::current_path()) {
  std::random_device random;
  // The process number and a random number keep test processes running side by side out of each
  // other's folders.
  path_ = std::filesystem::temp_directory_path() / ("af-zirud-test-" + std::to_string(getpid()) + "-" +
                                                   std::to_string(random()));
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  // The process must leave the folder before it is deleted, or later relative paths would have no
  // directory to start from.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  // A test may have taken permissions away, and without them the contents could not be listed or
  // removed. Errors go into `ignored` because a destructor should not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  // The stream closes when the function returns, so the file is complete before the show opens it.
  std::ofstream out(path_ / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool makefulldevice(const char* name, std::string& why) {
  // Writes to this device fail with ENOSPC, which lets a test provoke a full disk.
  if (::mknod(name, S_IFCHR | 0666, ::makedev(1, 7)) == 0) return true;
  why = std::string(name) + ": " + std::strerror(errno);
  return false;
}

std::vector<std::uint8_t> picturebytes(const std::vector<std::uint8_t>& codes) {
  std::vector<std::uint8_t> bytes(128, 0);
  bytes.insert(bytes.end(), codes.begin(), codes.end());
  return bytes;
}

std::vector<std::uint8_t> pngdeclaring(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> png;
  std::string why;
  const std::vector<std::uint8_t> indices(64 * 48, 9);
  if (!tools::encodepalettepng(indices.data(), 64, 48, png, why)) return {};
  // After the 8-byte signature come the IHDR chunk's length and type, 4 bytes each, so the width
  // starts at byte 16 and the height at 20. Both are big-endian: 70,000 becomes 00 01 11 70.
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  // A chunk's CRC covers its type and data but not its length, hence 17 bytes from offset 12, and
  // it is stored right behind them at 29. With the old CRC a reader could reject the file before
  // considering its size.
  const auto crc = static_cast<std::uint32_t>(crc32(0, &png[12], 17));  // "IHDR" and its 13 bytes
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

std::string saveactual(const std::vector<std::uint8_t>& indices, const std::string& reference, int width,
                       int height) {
  const std::string path = std::filesystem::path(reference).replace_extension(".actual.png");
  std::string why;
  const bool written = io::writeoutput(path, [&](std::FILE* out, std::string& reason) {
    return tools::writepalettepng(out, indices.data(), width, height, reason);
  }, why);
  // A failed write is reported inside the returned text, so it never hides the mismatch being
  // described.
  return written ? path : path + " (not written: " + why + ")";
}

std::string goldenmismatch(const std::vector<std::uint8_t>& indices, const std::string& reference, int width,
                           int height) {
  const auto golden = tools::readindexedpng(reference, width, height);
  std::string what;
  if (!golden) {
    what = reference + " is missing or not a " + std::to_string(width) + "x" + std::to_string(height) +
           " picture in the 16 colours";
  } else if (*golden != indices) {
    // This form of mismatch stops at the end of the shorter image, so sizes that differ are not
    // read past.
    const auto first = static_cast<std::size_t>(
        std::mismatch(indices.begin(), indices.end(), golden->begin(), golden->end()).first - indices.begin());
    if (first == indices.size() || first == golden->size()) {
      what = "the image has " + std::to_string(indices.size()) + " pixels, not " + std::to_string(golden->size());
    } else {
      // With a width of 640, index 1283 is reported as (3, 2).
      what = "first differing pixel at (" + std::to_string(first % width) + ", " + std::to_string(first / width) +
             "): " + std::to_string(indices[first]) + " instead of " + std::to_string((*golden)[first]);
    }
  } else {
    return "";
  }
  // A missing reference also gets here, so the actual image is saved in that case too.
  return what + "; actual image: " + saveactual(indices, reference, width, height);
}

}  // namespace testing_support
