// tools/picture/countedstream.h on Windows, whose C library cannot make a
// stream of a program's own reader: the counted bytes reach the show through
// a pipe, fed by a thread of its own, which makes them a stream that cannot
// seek, as on Linux. The thread counts each byte before the pipe takes it,
// so the count is in before the show can read that byte, and it stops when
// the show closes its end.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>
#include <cerrno>
#include <thread>

#include "platform/hosts/files/hostfiles.h"
#include "tools/picture/countedstream.h"
#include "tools/windows/win32replace.h"

namespace tools {
namespace {

void feed(std::FILE* inner, HANDLE pipe, std::uint64_t* bytes) {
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

std::FILE* countedstream(std::FILE* inner, std::uint64_t& bytes) {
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
  std::thread(feed, inner, writer, &bytes).detach();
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
