#include "tools/record/recordstream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tools::record {
namespace {
// One display frame, 16.68 ms, rounded up: the host's syncs still come once
// a frame while the picture is silent.
constexpr int longestwaitms = 17;

struct Stream {
  int fd;
  Idle idle;
  bool stopped = false;
};

ssize_t readstream(void* cookie, char* buffer, std::size_t size) {
  auto& stream = *static_cast<Stream*>(cookie);
  while (!stream.stopped) {
    const ssize_t got = ::read(stream.fd, buffer, size);
    if (got >= 0 || (errno != EAGAIN && errno != EINTR)) return got;
    if (errno == EINTR) continue;
    pollfd ready{stream.fd, POLLIN, 0};
    if (::poll(&ready, 1, longestwaitms) < 0 && errno != EINTR) return -1;
    stream.stopped = !stream.idle();
  }
  errno = ECANCELED;
  return -1;
}

int closestream(void* cookie) {
  auto* stream = static_cast<Stream*>(cookie);
  const int closed = ::close(stream->fd);
  delete stream;
  return closed;
}
}  // namespace

std::FILE* openstream(const char* path, Idle idle) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status{};
  int error = ::fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
  std::FILE* file = nullptr;
  // A regular file's reads never wait on anyone: it is read directly.
  if (error == 0 && S_ISREG(status.st_mode)) {
    file = ::fdopen(fd, "rb");
    if (file == nullptr) error = errno;
  } else if (error == 0) {
    auto* stream = new Stream{fd, std::move(idle)};
    file = ::fopencookie(stream, "rb", {readstream, nullptr, nullptr, closestream});
    if (file == nullptr) {
      error = errno;
      delete stream;
    }
  }
  if (file == nullptr) {
    ::close(fd);
    errno = error;
  }
  return file;
}

}  // namespace tools::record
