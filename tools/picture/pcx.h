// Picture files as the show reads them, written as real PCX files (version 5,
// one plane of 8 bits, 640 bytes a row, 480 rows) so that other PCX readers
// open them with the right colours.
#pragma once

#include <cstdint>
#include <vector>

namespace tools::pcx {

constexpr int headersize = 128;
constexpr int width = 640, height = 480;
constexpr std::uint8_t paletteblockmarker = 0x0C;
constexpr int paletteblocksize = 1 + 256 * 3;
// The first bytes of every header this tool writes: ZSoft's mark, version 5
// (3.0 with palette information), run-length codes, 8 bits a pixel and plane.
constexpr std::uint8_t zsoft = 0x0A, version5 = 5, runlength = 1, eightbits = 8;

// Whether `header` (at least 4 bytes) begins as the headers this tool writes.
inline bool ismadeheader(const std::uint8_t* header) {
  return header[0] == zsoft && header[1] == version5 && header[2] == runlength && header[3] == eightbits;
}

// 640x480 colour indices 0-15 to a complete PCX file: header, each row's
// run-length codes (runs of at most 63 that never cross a row end; a literal
// of 0xC0 or above as a run of one), and the 256-colour palette block holding
// the display's 16 standard colours.
std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& indices);

}  // namespace tools::pcx
