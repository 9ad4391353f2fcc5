#include "tools/picture/probe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace tools {
namespace {

struct Mark {
  std::size_t at;
  std::string_view bytes;
  const char* format;
};
using namespace std::string_view_literals;
// Each format's own signature, where it stands (WebP's after RIFF's length):
// enough of it that no picture file that a tool writes begins so (theirs
// begin with ZSoft's 0x0A).
constexpr Mark marks[] = {
    {0, "\x89PNG\r\n\x1a\n"sv, "a PNG image"},
    {0, "\xFF\xD8\xFF"sv, "a JPEG image"},
    {0, "GIF87a"sv, "a GIF image"},
    {0, "GIF89a"sv, "a GIF image"},
    {0, "II*\0"sv, "a TIFF image"},
    {0, "MM\0*"sv, "a TIFF image"},
    {8, "WEBP"sv, "a WebP image"},
    {0, "XBIN\x1a"sv, "text-mode art (XBin)"},
    {0, "\x18TUNDRA24"sv, "text-mode art (TundraDraw)"},
    {0, "\x04" "1.4"sv, "text-mode art (iCE Draw)"},
    {0, "\x1b["sv, "text-mode art (ANSI)"},
};

bool holds(const std::uint8_t* bytes, std::size_t size, std::size_t at, std::string_view mark) {
  return size >= at + mark.size() && std::memcmp(bytes + at, mark.data(), mark.size()) == 0;
}

std::uint32_t little32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// "BM" alone is two letters any file may begin with; a bitmap also says at 14
// how long its info header is, one of the few lengths Windows and OS/2 gave it.
bool bitmap(const std::uint8_t* head, std::size_t size) {
  if (size < 18 || head[0] != 'B' || head[1] != 'M') return false;
  constexpr std::array<std::uint32_t, 7> infoheaders = {12, 16, 40, 52, 56, 64, 108};
  const std::uint32_t info = little32(head + 14);
  return info == 124 || std::find(infoheaders.begin(), infoheaders.end(), info) != infoheaders.end();
}

// PCBoard's colour codes, "@X" and two hex digits, open its art.
bool pcboard(const std::uint8_t* head, std::size_t size) {
  return size >= 4 && head[0] == '@' && head[1] == 'X' && std::isxdigit(head[2]) != 0 && std::isxdigit(head[3]) != 0;
}

struct Probe {
  std::FILE* inner;
  std::string& format;
  std::array<std::uint8_t, probebytes> head{};
  std::size_t headsize = 0, handed = 0;
  bool looked = false;
};

// A regular file's last bytes, read where they are without moving the stream.
std::string tailformat(std::FILE* file) {
  const int fd = ::fileno(file);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < static_cast<off_t>(saucesize))
    return "";
  std::array<std::uint8_t, saucesize> tail{};
  if (::pread(fd, tail.data(), tail.size(), info.st_size - static_cast<off_t>(saucesize)) != static_cast<ssize_t>(tail.size()))
    return "";
  return otherformatatend(tail.data(), tail.size());
}

ssize_t readprobed(void* cookie, char* buffer, std::size_t size) {
  auto& probe = *static_cast<Probe*>(cookie);
  if (!probe.looked) {
    probe.looked = true;
    probe.headsize = std::fread(probe.head.data(), 1, probe.head.size(), probe.inner);
    if (probe.headsize == 0 && std::ferror(probe.inner)) return -1;
    probe.format = otherformat(probe.head.data(), probe.headsize);
    if (probe.format.empty()) probe.format = tailformat(probe.inner);
  }
  if (!probe.format.empty()) {
    errno = EINVAL;
    return -1;
  }
  if (probe.handed < probe.headsize) {
    const std::size_t n = std::min(size, probe.headsize - probe.handed);
    std::memcpy(buffer, probe.head.data() + probe.handed, n);
    probe.handed += n;
    return static_cast<ssize_t>(n);
  }
  const std::size_t got = std::fread(buffer, 1, size, probe.inner);
  if (got == 0 && std::ferror(probe.inner)) return -1;
  return static_cast<ssize_t>(got);
}

int closeprobed(void* cookie) {
  auto* probe = static_cast<Probe*>(cookie);
  const int closed = std::fclose(probe->inner);
  delete probe;
  return closed;
}

}  // namespace

std::string otherformat(const std::uint8_t* head, std::size_t size) {
  for (const Mark& mark : marks)
    if (holds(head, size, mark.at, mark.bytes) && (mark.at == 0 || holds(head, size, 0, "RIFF"))) return mark.format;
  if (bitmap(head, size)) return "a BMP image";
  if (pcboard(head, size)) return "text-mode art (PCBoard)";
  return "";
}

std::string otherformatatend(const std::uint8_t* tail, std::size_t size) {
  return size >= saucesize && holds(tail + size - saucesize, saucesize, 0, "SAUCE00") ? "text-mode art (a SAUCE record)"
                                                                                     : "";
}

std::string otherformat(const std::vector<std::uint8_t>& file) {
  const std::string format = otherformat(file.data(), file.size());
  if (!format.empty() || file.size() < saucesize) return format;
  return otherformatatend(file.data() + file.size() - saucesize, saucesize);
}

std::string notapicture(const std::string& format) {
  return format + ", not a picture file: af-zirud-picture make turns it into one";
}

std::FILE* probedstream(std::FILE* inner, std::string& format) {
  auto* probe = new Probe{inner, format};
  std::FILE* stream = fopencookie(probe, "rb", {readprobed, nullptr, nullptr, closeprobed});
  if (stream == nullptr) {
    const int error = errno;
    std::fclose(inner);
    delete probe;
    errno = error;
  }
  return stream;
}

}  // namespace tools
