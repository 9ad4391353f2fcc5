// Bytes in memory as a file, behind the machine's disk: a picture a caller
// already holds (the tests' fixtures) needs no file of its own.
#include <cstdio>

#include "platform/hosts/files/hostfiles.h"

namespace platform::hostfiles {
namespace {
class MemorySource final : public FileSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::FILE* open() override {
    // fmemopen refuses a size of 0; an empty file is an empty temporary one.
    if (bytes_.empty()) return std::tmpfile();
    return fmemopen(bytes_.data(), bytes_.size(), "rb");
  }

 private:
  std::vector<std::uint8_t> bytes_;
};
}  // namespace

std::unique_ptr<FileSource> memorysource(std::vector<std::uint8_t> bytes) {
  return std::make_unique<MemorySource>(std::move(bytes));
}

}  // namespace platform::hostfiles
