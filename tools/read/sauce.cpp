#include "tools/read/sauce.h"

#include <cstring>

namespace tools::sauce {
namespace {
// Offsets within the record, after "SAUCE" and the version (2), the title
// (35 bytes), author (20), group (20), date (8) and file size (4).
constexpr std::size_t datatypeat = 94, filetypeat = 95, tinfo1at = 96, tinfo2at = 98, commentsat = 104,
                      flagsat = 105, fontnameat = 106, fontnamesize = 22;
constexpr char signature[] = "SAUCE";
constexpr char commentsignature[] = "COMNT";

// FileTypes of the character DataType.
constexpr std::uint8_t ascii = 0, ansimation = 2, tundradraw = 8;

std::uint16_t little16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// TFlags: bit 0 asks for iCE colours (bright backgrounds where the
// attribute's top bit would blink); bits 1-2 give the letter spacing, 01
// for 8 pixels, 10 for 9 (the VGA's ninth column), 00 and 11 leaving it to
// the viewer.
void takeflags(std::uint8_t flags, Hints& hints) {
  hints.icecolours = (flags & 0x01) != 0;
  switch ((flags >> 1) & 0x03) {
    case 1: hints.letterspacing = 8; break;
    case 2: hints.letterspacing = 9; break;
    default: break;
  }
}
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

Hints hintsof(const Record& record, bool binaryfile) {
  Hints hints;
  const std::uint8_t t = record.filetype;
  if (record.datatype == character && t >= ascii && t <= ansimation) {
    hints.columns = record.tinfo1;
    takeflags(record.flags, hints);
    hints.fontname = record.fontname;
  } else if (record.datatype == character && t == tundradraw) {
    hints.columns = record.tinfo1;
  } else if (record.datatype == binarytext && binaryfile) {
    hints.columns = 2 * record.filetype;
    takeflags(record.flags, hints);
    hints.fontname = record.fontname;
  } else if (record.datatype == binarytext) {
    hints.columns = record.tinfo1;
    hints.fontname = record.fontname;
  }
  return hints;
}

}  // namespace tools::sauce
