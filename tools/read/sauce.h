// SAUCE, the record the art scene's editors append to a file to say how it is
// meant to be shown: 128 bytes at the very end starting "SAUCE00", an optional
// comment block before it ("COMNT" and 64 bytes a line), and usually the DOS
// end-of-file byte 0x1A before those, so that TYPE stopped at the art.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tools::sauce {

constexpr std::size_t recordsize = 128;
constexpr std::size_t commentlinesize = 64;
constexpr std::uint8_t endoffile = 0x1A;

// DataType values of text-mode art.
constexpr std::uint8_t character = 1, binarytext = 5;

// The record's fields that say how to draw the art.
struct Record {
  std::uint8_t datatype = 0, filetype = 0;
  std::uint16_t tinfo1 = 0, tinfo2 = 0;
  std::uint8_t comments = 0;
  std::uint8_t flags = 0;
  std::string fontname;  // TInfoS, without its zero padding
};

// Where the art ends and the record, if any, begins.
struct Split {
  std::optional<Record> record;
  std::size_t artlength = 0;  // bytes before the end-of-file byte, comments and record
};

Split split(const std::uint8_t* file, std::size_t size);

// The width in columns that the record gives, 0 when it gives none: TInfo1
// of the character files measured in columns (ASCII, ANSi, ANSiMation,
// PCBoard, Avatar, TundraDraw; RIPscrip's is in pixels), twice the FileType
// for binary text.
int columns(const Record& record);

// Whether TFlags and TInfoS hold the ANSi flags and a font name: for ASCII,
// ANSi and ANSiMation files and binary text only.
constexpr bool hasansiflags(const Record& r) {
  return (r.datatype == character && r.filetype <= 2) || r.datatype == binarytext;
}

// TFlags: bit 0 asks for iCE colours (bright backgrounds where the attribute's
// top bit would blink); bits 1-2 give the letter spacing, 01 for 8 pixels, 10
// for 9 (the VGA's ninth column), 00 and 11 leaving it to the viewer.
constexpr bool icecolours(const Record& r) { return hasansiflags(r) && (r.flags & 0x01) != 0; }
constexpr int letterspacing(const Record& r) {
  if (!hasansiflags(r)) return 0;
  switch ((r.flags >> 1) & 0x03) {
    case 1: return 8;
    case 2: return 9;
    default: return 0;
  }
}

}  // namespace tools::sauce
