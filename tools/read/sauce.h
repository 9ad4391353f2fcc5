// SAUCE, the record the art scene's editors append to a file to say how it is
// meant to be shown: 128 bytes at the very end starting "SAUCE" and a
// two-character version ("00" is the only one published), an optional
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

// A record of any version is read: its fields sit where version 00 has
// them, and its bytes are never art.
Split split(const std::uint8_t* file, std::size_t size);

// What a record says about drawing, as the ansilove program (4.1.6) takes
// it with -S, so that a file looks as the scene's archives show it:
//  - the width from TInfo1 of ASCII, ANSi, ANSiMation (FileType 0-2) and
//    TundraDraw (8) files, and of BinaryText records on any other file; the
//    other character types leave the width alone (PCBoard's and Avatar's
//    TInfo1 is not read, RIPscrip's is in pixels);
//  - TFlags and the font name TInfoS for ASCII, ANSi and ANSiMation, and
//    the font name alone for BinaryText on any other file.
// A BinaryText record on binary text (`binaryfile`) keeps SAUCE's own
// meaning, which ansilove does not read: the width twice the FileType, and
// TFlags.
struct Hints {
  int columns = 0;  // 0: the record gives none
  bool icecolours = false;
  int letterspacing = 0;  // 8 or 9 dots, 0: left to the viewer
  std::string fontname;   // empty: the record names none
};
Hints hintsof(const Record& record, bool binaryfile);

}  // namespace tools::sauce
