#include "platform/hosts/sdl/sdlscreenshot.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "io/failure.h"
#include "io/png.h"
#include "io/printable.h"
#include "platform/hosts/stage/palette.h"

namespace platform::screenshot {
namespace {
// Enough presses within one second for anyone; then the reason is EEXIST.
constexpr int mostpresses = 100;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string homefolder() {
  std::string home = environment("HOME");
  if (home.empty())
    if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
  return home;
}

bool isfolder(const std::string& path) {
  struct stat status{};
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A line of the user-dirs file is shell-like: XDG_PICTURES_DIR="$HOME/Pictures"
// or an absolute path, in double quotes, with \ escaping the next character.
std::string picturesline(const std::string& line, const std::string& home) {
  constexpr char key[] = "XDG_PICTURES_DIR=";
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line.compare(at, sizeof key - 1, key) != 0) return "";
  at += sizeof key - 1;
  if (at >= line.size() || line[at] != '"') return "";
  std::string value;
  for (++at; at < line.size() && line[at] != '"'; ++at) {
    if (line[at] == '\\' && at + 1 < line.size()) ++at;
    value += line[at];
  }
  if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
  return value.empty() || value[0] != '/' ? "" : value;
}

std::string configuredfolder(const std::string& home) {
  std::string config = environment("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = home + "/.config";
  std::ifstream dirs(config + "/user-dirs.dirs");
  std::string folder;
  for (std::string line; std::getline(dirs, line);)
    if (std::string found = picturesline(line, home); !found.empty()) folder = found;  // the last one counts
  return folder;
}

// The PNG into the file just created at `path`; removed again on failure.
bool writenew(int fd, const std::string& path, const std::uint8_t* indices, int width, int height, std::string& why) {
  std::FILE* out = ::fdopen(fd, "wb");
  if (out == nullptr) {
    const int error = errno;
    ::close(fd);
    ::unlink(path.c_str());
    return io::failwith(why, std::strerror(error));
  }
  bool ok = io::writepalettepng(out, indices, width, height, palette::rgb(), why);
  if (ok && (std::fflush(out) != 0 || std::ferror(out))) ok = io::failwith(why, std::strerror(errno));
  if (std::fclose(out) != 0 && ok) ok = io::failwith(why, std::strerror(errno));
  if (!ok) ::unlink(path.c_str());
  return ok;
}
}  // namespace

std::string picturesfolder() {
  const std::string home = homefolder();
  if (const std::string configured = configuredfolder(home); isfolder(configured)) return configured;
  if (isfolder(home + "/Pictures")) return home + "/Pictures";
  return home;
}

std::string filename(std::time_t when, int press) {
  std::tm local{};
  return filename(::localtime_r(&when, &local), press);
}

std::string save(const std::uint8_t* indices, int width, int height, std::time_t when) {
  const std::string folder = picturesfolder();
  std::string path, why;
  int fd = -1;
  // A new file (0666 less the umask), never one that is there already.
  for (int press = 1; fd < 0 && press <= mostpresses; ++press) {
    path = folder + "/" + filename(when, press);
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  // The folder comes from the environment and the user-dirs file: shown
  // escaped, so that the message is one line whatever it holds.
  if (fd < 0) io::failwith(why, std::strerror(errno));
  else if (writenew(fd, path, indices, width, height, why)) return "af-zirud: screen saved to " + io::printable(path);
  return "af-zirud: cannot save the screen to " + io::printable(path) + ": " + why;
}

void printscreen(const std::uint8_t* indices, int width, int height) {
  const std::string line = save(indices, width, height, std::time(nullptr)) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace platform::screenshot
