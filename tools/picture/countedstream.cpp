#include "tools/picture/countedstream.h"

#include <sys/stat.h>

#include <cerrno>

namespace tools {
namespace {
struct Counted {
  std::FILE* inner;
  std::uint64_t& bytes;
};

ssize_t readcounted(void* cookie, char* buffer, std::size_t size) {
  auto& counted = *static_cast<Counted*>(cookie);
  const std::size_t got = std::fread(buffer, 1, size, counted.inner);
  counted.bytes += got;
  // A failed read with nothing read is the failure; with bytes it comes at
  // the next read, which asks the inner stream again.
  if (got == 0 && std::ferror(counted.inner)) return -1;
  return static_cast<ssize_t>(got);
}

int closecounted(void* cookie) {
  auto* counted = static_cast<Counted*>(cookie);
  const int closed = std::fclose(counted->inner);
  delete counted;
  return closed;
}
}  // namespace

std::FILE* countedstream(std::FILE* inner, std::uint64_t& bytes) {
  auto* counted = new Counted{inner, bytes};
  std::FILE* stream = fopencookie(counted, "rb", {readcounted, nullptr, nullptr, closecounted});
  if (stream == nullptr) {
    const int error = errno;
    std::fclose(inner);
    delete counted;
    errno = error;
  }
  return stream;
}

const char* nothingin(const char* path) {
  struct stat info {};
  const bool fifo = ::stat(path, &info) == 0 && S_ISFIFO(info.st_mode);
  return fifo ? "a named pipe that nothing was written to" : "an empty file";
}

}  // namespace tools
