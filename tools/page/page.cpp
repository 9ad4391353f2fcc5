#include "tools/page/page.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "io/failure.h"
#include "io/outputfile.h"
#include "platform/hosts/files/hostfiles.h"
#include "tools/picture/pcx.h"
#include "tools/report.h"

namespace tools::page {
namespace {

namespace fs = std::filesystem;

// The page reads this much of a picture and no more (web/page.js).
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

std::string base64(const std::uint8_t* data, std::size_t size) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    const std::uint32_t a = data[i], b = i + 1 < size ? data[i + 1] : 0, c = i + 2 < size ? data[i + 2] : 0;
    const std::uint32_t group = a << 16 | b << 8 | c;
    text += digits[group >> 18 & 63];
    text += digits[group >> 12 & 63];
    text += i + 1 < size ? digits[group >> 6 & 63] : '=';
    text += i + 2 < size ? digits[group & 63] : '=';
  }
  return text;
}

// Replaces the one occurrence of `from` in `text`; false when there is none.
bool replaceonce(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return false;
  text.replace(at, from.size(), to);
  return true;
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

bool writefolder(const std::vector<std::uint8_t>& picture, const std::string& outdir, std::string& why) {
  std::vector<std::string> contents;
  if (!readpage(contents, why)) return false;
  // A new folder gets 0777 less the umask, as mkdir(1) makes it.
  if (::mkdir(outdir.c_str(), 0777) != 0 && errno != EEXIST) {
    why = outdir + ": " + std::strerror(errno);
    return false;
  }
  std::error_code unknown;
  if (!fs::is_directory(outdir, unknown)) {
    why = outdir + ": not a folder";
    return false;
  }
  for (std::size_t i = 0; i < std::size(files); ++i)
    if (!writebytes((fs::path(outdir) / files[i]).string(), contents[i].data(), contents[i].size(), why)) return false;
  return writebytes((fs::path(outdir) / picturename).string(), picture.data(), picture.size(), why);
}

bool composesingle(const std::vector<std::string>& pagefiles, const std::vector<std::uint8_t>& picture,
                   std::string& html, std::string& why) {
  const std::string& script = pagefiles[2];
  const std::string& wasm = pagefiles[3];
  // Inside <script> only "</script" would end the element early; the built
  // script has none, and a picture or WebAssembly in base64 cannot.
  if (script.find("</script") != std::string::npos || pagefiles[1].find("</style") != std::string::npos) {
    why = "the page's script or style cannot be put inline";
    return false;
  }
  html = pagefiles[0];
  const std::string inline_script =
      "<script id=\"afz-wasm\" type=\"application/base64\">" +
      base64(reinterpret_cast<const std::uint8_t*>(wasm.data()), wasm.size()) +
      "</script>\n<script id=\"afz-picture\" type=\"application/base64\">" + base64(picture.data(), picture.size()) +
      "</script>\n<script>" + script + "</script>";
  if (!replaceonce(html, "<link rel=\"stylesheet\" href=\"page.css\">", "<style>" + pagefiles[1] + "</style>") ||
      !replaceonce(html, "<script src=\"af-zirud.js\"></script>", inline_script)) {
    why = "the page's index.html is not the one web.sh builds";
    return false;
  }
  return true;
}

bool writesingle(const std::vector<std::uint8_t>& picture, const std::string& output, std::string& why) {
  std::vector<std::string> contents;
  std::string html;
  if (!readpage(contents, why) || !composesingle(contents, picture, html, why)) return false;
  return writebytes(output, html.data(), html.size(), why);
}

}  // namespace tools::page
