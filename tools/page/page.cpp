#include "tools/page/page.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "io/failure.h"
#include "io/heldfolder.h"
#include "io/outputfile.h"
#include "io/outputfolder.h"
#include "platform/hosts/files/hostfiles.h"
#include "tools/datafolder.h"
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

// The rest of `in`, after what `bytes` already holds, up to `limit` bytes in
// all; closes it.
bool readrest(std::FILE* in, const std::string& name, std::string& bytes, std::uintmax_t limit, std::string& why) {
  char buffer[65536];
  std::size_t got;
  while (bytes.size() <= limit && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, got);
  const bool failed = std::ferror(in) != 0;
  const int error = errno;
  std::fclose(in);
  if (failed) return io::failwith(why, name + ": " + std::strerror(error));
  if (bytes.size() > limit)
    return io::failwith(why, name + ": larger than the " + std::to_string(limit >> 20) + " MiB a page reads");
  return true;
}

// Opened without waiting, so that a named pipe with no writer reads as empty.
std::FILE* openinput(const std::string& name, std::string& why) {
  std::FILE* in = platform::hostfiles::openforreading(name.c_str());
  if (in == nullptr) io::failwith(why, name + ": " + std::strerror(errno));
  return in;
}

bool readwhole(const fs::path& path, std::string& bytes, std::uintmax_t limit, std::string& why) {
  bytes.clear();
  std::FILE* in = openinput(path.string(), why);
  return in != nullptr && readrest(in, path.string(), bytes, limit, why);
}

bool readpage(fs::path& folder, std::vector<std::string>& contents, std::string& why) {
  if (!finddata({AFZ_PAGE_FROM_BINDIR, AFZ_PAGE_BUILDTREE, AFZ_BUILTIN}, files[0], "the web page's", folder, why))
    return false;
  contents.assign(std::size(files), "");
  for (std::size_t i = 0; i < std::size(files); ++i)
    if (!readwhole(folder / files[i], contents[i], pagefilelimit, why)) return false;
  return true;
}

}  // namespace

bool readinput(const std::string& path, std::optional<std::vector<std::uint8_t>>& picture, std::string& why) {
  picture.reset();
  std::FILE* in = openinput(path, why);
  if (in == nullptr) return false;
  // The header decides, read from the same stream as the rest: a pipe gives
  // its bytes once.
  std::string bytes(4, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
  const bool named = fs::path(path).extension() == ".000";
  const bool made = bytes.size() == 4 && pcx::ismadeheader(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  if (named || made) {
    if (!readrest(in, path, bytes, picturelimit, why)) return false;
    picture.emplace(bytes.begin(), bytes.end());
    return true;
  }
  const bool failed = std::ferror(in) != 0;
  const int error = errno;
  struct stat status {};
  const bool regular = ::fstat(fileno(in), &status) == 0 && S_ISREG(status.st_mode);
  std::fclose(in);
  if (failed) return io::failwith(why, path + ": " + std::strerror(error));
  // Anything else is made into a picture from its name, read again; what a
  // pipe gave is gone by then.
  if (!regular)
    return io::failwith(why, path + ": not a picture file, and not a file that can be read again to make one "
                             "(make the picture first: af-zirud-picture make INPUT picture.000)");
  return true;
}

// A page written into the folder it is made from would stand in place of the
// files every later page is made from: refused, whether `output` names that
// folder or a file in it, by any path or link.
bool intopage(const fs::path& output, bool single, const fs::path& pagefolder, std::string& why) {
  std::error_code unknown;
  const fs::path folder = single ? fs::absolute(output, unknown).parent_path() : output;
  if (!fs::equivalent(folder, pagefolder, unknown)) return false;
  // Here true is the refusal, so the reason is set by hand.
  why = output.string() + ": the page's own files are there (" + pagefolder.lexically_normal().string() +
        "), which every page is made from; write the page somewhere else";
  return true;
}

bool writepage(const std::vector<std::uint8_t>& picture, const std::string& output, const Options& options,
               std::string& why) {
  // A folder of files is no stream.
  if (output == "-" && !options.single)
    return io::failwith(why, "-: the page is a folder of files, not standard output (--single writes one file, "
                             "and - is standard output there)");
  fs::path folder;
  std::vector<std::string> contents;
  std::vector<File> page;
  if (!readpage(folder, contents, why)) return false;
  if (output != "-" && intopage(output, options.single, folder, why)) return false;
  if (!composepage(contents, picture, options, page, why)) return false;
  if (options.single)
    return io::writebytes(output, page[0].bytes.data(), page[0].bytes.size(), why) ||
           io::failwith(why, outputname(output) + ": " + why);
  if (!io::makefolder(output, why)) return false;
  std::vector<io::FolderFile> written;
  for (const File& file : page) written.push_back({file.name, file.bytes});
  return io::writefolder(output, written, why);
}

}  // namespace tools::page
