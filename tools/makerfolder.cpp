/*
 * Copies the picture maker's fixed list of files from the data folder that finddata settles on
 * into a folder the caller names. Every file is read into memory first, and the output is touched
 * only after the last read succeeds.
 */
#include "tools/makerfolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "io/failure.h"
#include "io/heldfolder.h"
#include "io/outputfolder.h"
#include "tools/datafolder.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// The maker's files are a few hundred kilobytes; anything past this is not
// what web.sh built.
constexpr std::uintmax_t makerfilelimit = 4 * 1024 * 1024;

bool readfile(const fs::path& path, std::string& bytes, std::string& why) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return io::failwith(why, path.string() + ": " + error.message());
  // The limit is inclusive: 4194304 bytes pass, 4194305 are refused before anything is read.
  if (size > makerfilelimit) return io::failwith(why, path.string() + ": larger than any file of the maker");
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Comparing with the size measured earlier also catches a file that shrank or grew in between.
  if (!in.is_open() || in.bad() || bytes.size() != size)
    return io::failwith(why, path.string() + ": could not be read whole");
  return true;
}

}  // namespace

bool writemaker(const std::string& outdir, std::string& why) {
  fs::path folder;
  if (!finddata({AFZ_MAKER_FROM_BINDIR, AFZ_MAKER_BUILDTREE, AFZ_BUILTIN}, makerfiles[0], "the picture maker's", folder,
                why))
    return false;
  std::vector<std::string> contents(std::size(makerfiles));
  for (std::size_t i = 0; i < std::size(makerfiles); ++i)
    if (!readfile(folder / makerfiles[i], contents[i], why)) return false;
  // Any failure above returns before this, so a missing or oversized source file leaves no new
  // folder behind.
  if (!io::makefolder(outdir, why)) return false;
  std::vector<io::FolderFile> files;
  // Index i pairs each name with the bytes read for it above.
  for (std::size_t i = 0; i < std::size(makerfiles); ++i) files.push_back({makerfiles[i], contents[i]});
  return io::writefolder(outdir, files, why);
}

}  // namespace tools
