#include "tools/picture/countedstream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "tools/picture/probe.h"

namespace tools {
namespace {
struct Counted {
  std::FILE* inner;
  std::uint64_t& bytes;
  std::string& format;
  bool looked = false;
  // The first bytes, read to be looked at, then handed out before the rest.
  std::array<std::uint8_t, probebytes> head{};
  std::size_t headsize = 0, handed = 0;
};

// A regular file's last bytes, read where they are without moving the stream.
std::string formatatend(std::FILE* file) {
  const int fd = ::fileno(file);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < static_cast<off_t>(saucesize))
    return "";
  std::array<std::uint8_t, saucesize> tail{};
  const off_t at = info.st_size - static_cast<off_t>(saucesize);
  if (::pread(fd, tail.data(), tail.size(), at) != static_cast<ssize_t>(tail.size())) return "";
  return otherformatatend(tail.data(), tail.size());
}

// The first read: the head read and looked at; false where it is another format.
bool look(Counted& counted) {
  counted.looked = true;
  counted.headsize = std::fread(counted.head.data(), 1, counted.head.size(), counted.inner);
  counted.format = otherformat(counted.head.data(), counted.headsize);
  if (counted.format.empty()) counted.format = formatatend(counted.inner);
  return counted.format.empty();
}

ssize_t readcounted(void* cookie, char* buffer, std::size_t size) {
  auto& counted = *static_cast<Counted*>(cookie);
  if ((!counted.looked && !look(counted)) || !counted.format.empty()) {
    errno = EINVAL;
    return -1;
  }
  std::size_t got = 0;
  if (counted.handed < counted.headsize) {
    got = std::min(size, counted.headsize - counted.handed);
    std::memcpy(buffer, counted.head.data() + counted.handed, got);
    counted.handed += got;
  } else {
    got = std::fread(buffer, 1, size, counted.inner);
  }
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

std::FILE* countedstream(std::FILE* inner, std::uint64_t& bytes, std::string& format) {
  auto* counted = new Counted{inner, bytes, format};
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
