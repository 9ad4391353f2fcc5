/*
 * Creates a uniquely named temporary, hands its name to the caller's writer, and renames it over
 * the target once that writer has succeeded.
 */
#include "tools/atomicfile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tools {

bool writeatomically(const std::string& path, const std::function<bool(const std::string&, std::string&)>& write,
                     std::string& why) {
  const std::filesystem::path target(path);
  // It shares the target's folder because rename cannot cross filesystems.
  std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  // mkstemp has already created the file, so the name stays taken; the writer is given only the
  // path.
  close(fd);
  const std::string temporary(name.data());
  if (!write(temporary, why)) {
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    why = std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace tools
