// tools/page/page.h on Windows: the page's own files are carried inside the
// program (gzipped, resources from 201 on in the order of `files`;
// pagefiles.rc, made by the build from what ./web.sh built), so that the one
// executable makes a page anywhere it is copied. The page is composed as on
// Linux and written by the Windows writers.
#include <io.h>
#include <windows.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/failure.h"
#include "io/outputfile.h"
#include "io/outputfolder.h"
#include "platform/hosts/files/hostfiles.h"
#include "platform/hosts/windows/win32text.h"
#include "tools/page/page.h"
#include "tools/picture/pcx.h"
#include "tools/report.h"
#include "tools/windows/win32replace.h"

namespace tools::page {
namespace {

// The page reads this much of a picture and no more, as on Linux.
constexpr std::size_t picturelimit = 4 * 1024 * 1024;
constexpr int firstresource = 201;

// A gzip stream's contents: the size its trailer gives, inflated and checked.
bool gunzip(const std::uint8_t* zipped, std::size_t size, std::string& bytes) {
  if (size < 18) return false;
  const std::uint32_t length = zipped[size - 4] | zipped[size - 3] << 8 | zipped[size - 2] << 16 |
                               static_cast<std::uint32_t>(zipped[size - 1]) << 24;
  bytes.assign(length, '\0');
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(zipped);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
  stream.avail_out = static_cast<uInt>(bytes.size());
  const int ended = inflate(&stream, Z_FINISH);
  const bool whole = ended == Z_STREAM_END && stream.avail_out == 0;
  inflateEnd(&stream);
  return whole;
}

bool readpage(std::vector<std::string>& contents, std::string& why) {
  contents.assign(std::size(files), "");
  for (std::size_t i = 0; i < std::size(files); ++i) {
    const LPCWSTR rcdata = MAKEINTRESOURCEW(10);  // RT_RCDATA
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(firstresource + static_cast<int>(i)), rcdata);
    const HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
      return io::failwith(why, std::string("the web page's ") + files[i] + " is not in this program: " +
                                   platform::win32::systemmessage(GetLastError()));
    if (!gunzip(static_cast<const std::uint8_t*>(bytes), SizeofResource(nullptr, found), contents[i]))
      return io::failwith(why, std::string("the web page's ") + files[i] + " in this program is damaged");
  }
  return true;
}

// Made if missing, as on Linux; a new folder takes its parent's inherited
// security, as Explorer's New folder does.
bool makefolder(const std::string& output, std::string& why) {
  const std::optional<std::wstring> wide = win32::longpath(output);
  if (!wide) return io::failwith(why, output + ": " + std::strerror(EINVAL));
  if (CreateDirectoryW(wide->c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS)
    return io::failwith(why, output + ": " + win32::filefailure(GetLastError()));
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return io::failwith(why, output + ": not a folder");
  return true;
}

}  // namespace

bool readinput(const std::string& path, std::optional<std::vector<std::uint8_t>>& picture, std::string& why) {
  picture.reset();
  std::FILE* in = platform::hostfiles::openforreading(path.c_str());
  if (in == nullptr) return io::failwith(why, path + ": " + std::strerror(errno));
  // The header decides, read from the same stream as the rest: a pipe gives
  // its bytes once.
  std::vector<std::uint8_t> bytes(4);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
  const bool named = path.ends_with(".000");
  const bool made = bytes.size() == 4 && pcx::ismadeheader(bytes.data());
  if (named || made) {
    std::uint8_t buffer[65536];
    std::size_t got;
    while (bytes.size() <= picturelimit && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
      bytes.insert(bytes.end(), buffer, buffer + got);
  }
  const bool failed = std::ferror(in) != 0;
  const int error = errno;
  const bool disk = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(in)))) == FILE_TYPE_DISK;
  std::fclose(in);
  if (failed) return io::failwith(why, path + ": " + std::strerror(error));
  if (named || made) {
    if (bytes.size() > picturelimit)
      return io::failwith(why, path + ": larger than the " + std::to_string(picturelimit >> 20) + " MiB a page reads");
    picture.emplace(std::move(bytes));
    return true;
  }
  // Anything else is made into a picture from its name, read again; what a
  // pipe gave is gone by then.
  if (!disk)
    return io::failwith(why, path + ": not a picture file, and not a file that can be read again to make one "
                             "(make the picture first: af-zirud-picture make INPUT picture.000)");
  return true;
}

bool writepage(const std::vector<std::uint8_t>& picture, const std::string& output, const Options& options,
               std::string& why) {
  // A folder of files is no stream.
  if (output == "-" && !options.single)
    return io::failwith(why, "-: the page is a folder of files, not standard output (--single writes one file, "
                             "and - is standard output there)");
  std::vector<std::string> contents;
  std::vector<File> page;
  if (!readpage(contents, why) || !composepage(contents, picture, options, page, why)) return false;
  if (options.single)
    return io::writebytes(output, page[0].bytes.data(), page[0].bytes.size(), why) ||
           io::failwith(why, outputname(output) + ": " + why);
  if (!makefolder(output, why)) return false;
  std::vector<io::FolderFile> written;
  for (const File& file : page) written.push_back({file.name, file.bytes});
  return io::writefolder(output, written, why);
}

}  // namespace tools::page
