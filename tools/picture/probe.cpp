#include "tools/picture/probe.h"

#include <algorithm>
#include <array>
#include <cctype>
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
  constexpr std::array<std::uint32_t, 8> infoheaders = {12, 16, 40, 52, 56, 64, 108, 124};
  return std::find(infoheaders.begin(), infoheaders.end(), little32(head + 14)) != infoheaders.end();
}

// PCBoard's colour codes, "@X" and two hex digits, open its art.
bool pcboard(const std::uint8_t* head, std::size_t size) {
  return size >= 4 && head[0] == '@' && head[1] == 'X' && std::isxdigit(head[2]) != 0 && std::isxdigit(head[3]) != 0;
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

}  // namespace tools
