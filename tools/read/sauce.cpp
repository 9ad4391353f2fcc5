#include "tools/read/sauce.h"

#include <cstring>

namespace tools::sauce {
namespace {
// Offsets within the record, after "SAUCE" and the version "00", the title
// (35 bytes), author (20), group (20), date (8) and file size (4).
constexpr std::size_t datatypeat = 94, filetypeat = 95, tinfo1at = 96, tinfo2at = 98, commentsat = 104,
                      flagsat = 105, fontnameat = 106, fontnamesize = 22;
constexpr char signature[] = "SAUCE00";
constexpr char commentsignature[] = "COMNT";

std::uint16_t little16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
}  // namespace

Split split(const std::uint8_t* file, std::size_t size) {
  Split result{std::nullopt, size};
  if (size < recordsize) return result;
  const std::uint8_t* r = file + size - recordsize;
  if (std::memcmp(r, signature, sizeof signature - 1) != 0) return result;
  Record record;
  record.datatype = r[datatypeat];
  record.filetype = r[filetypeat];
  record.tinfo1 = little16(r + tinfo1at);
  record.tinfo2 = little16(r + tinfo2at);
  record.comments = r[commentsat];
  record.flags = r[flagsat];
  const char* name = reinterpret_cast<const char*>(r + fontnameat);
  record.fontname.assign(name, strnlen(name, fontnamesize));
  std::size_t end = size - recordsize;
  const std::size_t block = sizeof commentsignature - 1 + commentlinesize * record.comments;
  // A count that points at no "COMNT" is a writer's slip; the record alone is
  // cut then, rather than art that happens to sit there.
  if (record.comments > 0 && end >= block &&
      std::memcmp(file + end - block, commentsignature, sizeof commentsignature - 1) == 0)
    end -= block;
  if (end > 0 && file[end - 1] == endoffile) --end;
  result.record = record;
  result.artlength = end;
  return result;
}

int columns(const Record& record) {
  if (record.datatype == binarytext) return 2 * record.filetype;
  constexpr std::uint8_t ripscrip = 3, html = 6, source = 7;
  const std::uint8_t t = record.filetype;
  if (record.datatype == character && t != ripscrip && t != html && t != source) return record.tinfo1;
  return 0;
}

}  // namespace tools::sauce
