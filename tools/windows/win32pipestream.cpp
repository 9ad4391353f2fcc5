// tools/picture/countedstream.h on Windows, whose C library cannot make a
// stream of a program's own reader: the counted bytes reach the show through
// a pipe, fed by a thread of its own, which makes them a stream that cannot
// seek, as on Linux. The thread counts each byte before the pipe takes it,
// so the count is in before the show can read that byte, and it stops when
// the show closes its end. The first bytes (and a regular file's last) are
// looked at before the pipe is made: an image or art handed over as a
// picture gives no stream at all, and no byte reaches the show.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>
#include <cerrno>
#include <string>
#include <thread>

#include "platform/hosts/files/hostfiles.h"
#include "tools/picture/countedstream.h"
#include "tools/picture/probe.h"
#include "tools/windows/win32replace.h"

namespace tools {
namespace {

// Writes all of `data` into the pipe; false once the show has closed its end.
bool put(HANDLE pipe, const std::uint8_t* data, std::size_t size) {
  DWORD wrote = 0;
  for (std::size_t at = 0; at < size; at += wrote)
    if (WriteFile(pipe, data + at, static_cast<DWORD>(size - at), &wrote, nullptr) == 0) return false;
  return true;
}

// A regular file's last bytes, read and the stream put back where it was.
std::string formatatend(std::FILE* file) {
  struct _stat64 info {};
  if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFREG) == 0 ||
      info.st_size < static_cast<__int64>(saucesize))
    return "";
  const __int64 at = _ftelli64(file);
  std::vector<std::uint8_t> tail(saucesize);
  std::string format;
  if (at >= 0 && _fseeki64(file, -static_cast<__int64>(saucesize), SEEK_END) == 0 &&
      std::fread(tail.data(), 1, tail.size(), file) == tail.size())
    format = otherformatatend(tail.data(), tail.size());
  if (at >= 0) _fseeki64(file, at, SEEK_SET);
  return format;
}

void feed(std::FILE* inner, HANDLE pipe, std::uint64_t* bytes, std::vector<std::uint8_t> head) {
  std::atomic_ref<std::uint64_t>(*bytes).fetch_add(head.size());
  if (!put(pipe, head.data(), head.size())) {
    std::fclose(inner);
    CloseHandle(pipe);
    return;
  }
  char buffer[16384];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, inner)) > 0) {
    std::atomic_ref<std::uint64_t>(*bytes).fetch_add(got);
    DWORD wrote = 0;
    for (std::size_t at = 0; at < got; at += wrote)
      if (WriteFile(pipe, buffer + at, static_cast<DWORD>(got - at), &wrote, nullptr) == 0) {
        got = 0;  // the show has closed its end: nothing more is wanted
        break;
      }
    if (got == 0) break;
  }
  std::fclose(inner);
  CloseHandle(pipe);
}

}  // namespace

std::FILE* countedstream(std::FILE* inner, std::uint64_t& bytes, std::string& format) {
  std::vector<std::uint8_t> head(probebytes);
  head.resize(std::fread(head.data(), 1, head.size(), inner));
  format = otherformat(head.data(), head.size());
  if (format.empty()) format = formatatend(inner);
  if (!format.empty()) {
    std::fclose(inner);
    errno = EINVAL;
    return nullptr;
  }
  HANDLE reader = INVALID_HANDLE_VALUE, writer = INVALID_HANDLE_VALUE;
  if (CreatePipe(&reader, &writer, nullptr, 1 << 16) == 0) {
    std::fclose(inner);
    errno = EMFILE;
    return nullptr;
  }
  std::FILE* stream = win32::handlestream(reader, false);
  if (stream == nullptr) {
    CloseHandle(writer);
    std::fclose(inner);
    return nullptr;
  }
  std::thread(feed, inner, writer, &bytes, std::move(head)).detach();
  return stream;
}

const char* nothingin(const char*) { return "an empty file"; }

}  // namespace tools

namespace platform::hostfiles {
namespace {

// Bytes held in memory, handed to the show as a pipe that a thread fills.
class MemorySource : public FileSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::FILE* open() override {
    HANDLE reader = INVALID_HANDLE_VALUE, writer = INVALID_HANDLE_VALUE;
    if (CreatePipe(&reader, &writer, nullptr, 1 << 16) == 0) {
      errno = EMFILE;
      return nullptr;
    }
    std::FILE* stream = tools::win32::handlestream(reader, false);
    if (stream == nullptr) {
      CloseHandle(writer);
      return nullptr;
    }
    std::thread([bytes = bytes_, writer] {
      DWORD wrote = 0;
      for (std::size_t at = 0; at < bytes.size(); at += wrote) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1 << 16));
        if (WriteFile(writer, bytes.data() + at, part, &wrote, nullptr) == 0) break;
      }
      CloseHandle(writer);
    }).detach();
    return stream;
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<FileSource> memorysource(std::vector<std::uint8_t> bytes) {
  return std::make_unique<MemorySource>(std::move(bytes));
}

}  // namespace platform::hostfiles
