#include "tools/makerfolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "io/failure.h"
#include "io/outputfolder.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// The maker's files are a few hundred kilobytes; anything past this is not
// what web.sh built.
constexpr std::uintmax_t makerfilelimit = 4 * 1024 * 1024;

// Beside the installed program's data, found from the program itself; for
// the program where it was built, where ./web.sh puts the maker.
bool findmaker(fs::path& folder, std::string& why) {
  std::error_code unknown;
  const fs::path self = fs::read_symlink("/proc/self/exe", unknown).parent_path();
  std::vector<fs::path> places = {self / AFZ_MAKER_FROM_BINDIR};
  if (std::strlen(AFZ_MAKER_BUILDTREE) > 0 && fs::equivalent(self, AFZ_BUILTIN, unknown))
    places.emplace_back(AFZ_MAKER_BUILDTREE);
  for (const fs::path& place : places)
    if (fs::is_regular_file(place / makerfiles[0], unknown)) {
      folder = place;
      return true;
    }
  why = "the picture maker's files are not installed (looked in";
  for (const fs::path& place : places) why += " " + place.lexically_normal().string();
  return io::failwith(why, why + "); in a source tree, ./web.sh builds them");
}

bool readfile(const fs::path& path, std::string& bytes, std::string& why) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return io::failwith(why, path.string() + ": " + error.message());
  if (size > makerfilelimit) return io::failwith(why, path.string() + ": larger than any file of the maker");
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad() || bytes.size() != size)
    return io::failwith(why, path.string() + ": could not be read whole");
  return true;
}

}  // namespace

bool writemaker(const std::string& outdir, std::string& why) {
  fs::path folder;
  if (!findmaker(folder, why)) return false;
  std::vector<std::string> contents(std::size(makerfiles));
  for (std::size_t i = 0; i < std::size(makerfiles); ++i)
    if (!readfile(folder / makerfiles[i], contents[i], why)) return false;
  // A new folder gets 0777 less the umask, as mkdir(1) makes it.
  if (::mkdir(outdir.c_str(), 0777) != 0 && errno != EEXIST) return io::failwith(why, outdir + ": " + std::strerror(errno));
  std::vector<io::FolderFile> files;
  for (std::size_t i = 0; i < std::size(makerfiles); ++i) files.push_back({makerfiles[i], contents[i]});
  return io::writefolder(outdir, files, why);
}

}  // namespace tools
