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
  if (!in || fstat(fileno(in.get()), &info) != 0) return io::failwith(why, std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return io::failwith(why, "a directory, not art");
  const bool regular = S_ISREG(info.st_mode);
  if (regular && static_cast<std::uintmax_t>(info.st_size) > largestfile) return io::failwith(why, toolarge);
  // One byte past what is expected tells a file that grew, or a pipe too long.
  bytes.resize(regular ? static_cast<std::size_t>(info.st_size) + 1 : largestfile + 1);
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in.get());
  if (std::ferror(in.get())) return io::failwith(why, std::strerror(errno));
  if (got > largestfile) return io::failwith(why, toolarge);
  if (regular && got > static_cast<std::size_t>(info.st_size)) return io::failwith(why, "it grew while being read");
  if (got == 0)
    return io::failwith(why, S_ISFIFO(info.st_mode) ? "a named pipe that nothing was written to" : "an empty file");
  bytes.resize(got);
  return true;
}

}  // namespace tools::ansiart
