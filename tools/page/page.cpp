#include "tools/page/page.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "io/failure.h"
#include "io/outputfile.h"
#include "io/outputfolder.h"
#include "platform/hosts/files/hostfiles.h"
#include "tools/picture/pcx.h"
#include "tools/report.h"

namespace tools::page {
namespace {

namespace fs = std::filesystem;

// The page reads this much of a picture and no more (web/page.js's limit):
// 4,194,304 bytes are taken, one more is not.
constexpr std::uintmax_t picturelimit = 4 * 1024 * 1024;
// The page's own files are some tens of kilobytes; anything past this is not
// what web.sh built, and is refused before memory is spent on it.
constexpr std::uintmax_t pagefilelimit = 4 * 1024 * 1024;

// Where the page's files are: beside the installed program's data, found from
// the program itself so that an unpacked or moved install works; and for the
// program where it was built, in its source tree, where ./web.sh puts them.
bool findpage(fs::path& folder, std::string& why) {
  std::error_code unknown;
  const fs::path self = fs::read_symlink("/proc/self/exe", unknown).parent_path();
  std::vector<fs::path> places = {self / AFZ_PAGE_FROM_BINDIR};
  if (std::strlen(AFZ_PAGE_BUILDTREE) > 0 && fs::equivalent(self, AFZ_BUILTIN, unknown))
    places.emplace_back(AFZ_PAGE_BUILDTREE);
  for (const fs::path& place : places) {
    if (fs::is_regular_file(place / files[0], unknown)) {
      folder = place;
      return true;
    }
  }
  why = "the web page's files are not installed (looked in";
  for (const fs::path& place : places) why += " " + place.lexically_normal().string();
  why += "); in a source tree, ./web.sh builds them";
  return false;
}

// Opened without waiting, so that a named pipe with no writer reads as empty.
bool readwhole(const fs::path& path, std::string& bytes, std::uintmax_t limit, std::string& why) {
  std::FILE* in = platform::hostfiles::openforreading(path.c_str());
  if (in == nullptr) {
    why = path.string() + ": " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0 && bytes.size() <= limit)
    bytes.append(buffer, got);
  const bool failed = std::ferror(in) != 0;
  const int error = errno;
  std::fclose(in);
  if (failed) return io::failwith(why, path.string() + ": " + std::strerror(error));
  if (bytes.size() > limit)
    return io::failwith(why, path.string() + ": larger than the " + std::to_string(limit >> 20) + " MiB a page reads");
  return true;
}

bool readpage(std::vector<std::string>& contents, std::string& why) {
  fs::path folder;
  if (!findpage(folder, why)) return false;
  contents.assign(std::size(files), "");
  for (std::size_t i = 0; i < std::size(files); ++i)
    if (!readwhole(folder / files[i], contents[i], pagefilelimit, why)) return false;
  return true;
}

bool writebytes(const std::string& path, const void* data, std::size_t size, std::string& why) {
  const bool written = io::writeoutput(
      path,
      [&](std::FILE* out, std::string& reason) {
        if (std::fwrite(data, 1, size, out) == size) return true;
        reason = std::strerror(errno);
        return false;
      },
      why);
  if (!written) why = outputname(path) + ": " + why;
  return written;
}

}  // namespace

bool ispicturefile(const std::string& path) {
  if (fs::path(path).extension() == ".000") return true;
  std::FILE* in = platform::hostfiles::openforreading(path.c_str());
  if (in == nullptr) return false;
  std::uint8_t header[4] = {};
  const bool read = std::fread(header, 1, sizeof header, in) == sizeof header;
  std::fclose(in);
  return read && pcx::ismadeheader(header);
}

bool readpicture(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
  std::string text;
  if (!readwhole(path, text, picturelimit, why)) return false;
  bytes.assign(text.begin(), text.end());
  return true;
}

bool writepage(const std::vector<std::uint8_t>& picture, const std::string& output, const Options& options,
               std::string& why) {
  std::vector<std::string> contents;
  std::vector<File> page;
  if (!readpage(contents, why) || !composepage(contents, picture, options, page, why)) return false;
  if (options.single) return writebytes(output, page[0].bytes.data(), page[0].bytes.size(), why);
  // A new folder gets 0777 less the umask, as mkdir(1) makes it.
  if (::mkdir(output.c_str(), 0777) != 0 && errno != EEXIST) {
    why = output + ": " + std::strerror(errno);
    return false;
  }
  std::error_code unknown;
  if (!fs::is_directory(output, unknown)) {
    why = output + ": not a folder";
    return false;
  }
  std::vector<io::FolderFile> written;
  for (const File& file : page) written.push_back({file.name, file.bytes});
  return io::writefolder(output, written, why);
}

}  // namespace tools::page
