// Reading an art file from the host's files: ansiart::readfile (ansiart.h).
// Apart from the rest of the art readers, which see bytes alone, so that
// they build where there is no file system to ask.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "io/failure.h"
#include "platform/hosts/files/hostfiles.h"
#include "tools/read/ansiart.h"

namespace tools::ansiart {

bool readfile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
  const std::string toolarge = "larger than " + std::to_string(largestfile >> 20) + " MiB, more than any text-mode artwork";
  // Opened without waiting, so that a named pipe with no writer reads as empty.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(platform::hostfiles::openforreading(path.c_str()), std::fclose);
  struct stat info {};
  if (!in || fstat(fileno(in.get()), &info) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    why = "a directory, not art";
    return false;
  }
  const bool regular = S_ISREG(info.st_mode);
  if (regular && static_cast<std::uintmax_t>(info.st_size) > largestfile) {
    why = toolarge;
    return false;
  }
  // One byte past what is expected tells a file that grew, or a pipe too long.
  bytes.resize(regular ? static_cast<std::size_t>(info.st_size) + 1 : largestfile + 1);
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in.get());
  if (std::ferror(in.get())) {
    why = std::strerror(errno);
    return false;
  }
  if (got > largestfile) {
    why = toolarge;
    return false;
  }
  if (regular && got > static_cast<std::size_t>(info.st_size)) {
    why = "it grew while being read";
    return false;
  }
  if (got == 0) {
    why = S_ISFIFO(info.st_mode) ? "a named pipe that nothing was written to" : "an empty file";
    return false;
  }
  bytes.resize(got);
  return true;
}

}  // namespace tools::ansiart
