/*
 * Recognises a format by its first bytes, then reads the size from fixed offsets, or for JPEG
 * walks the segments up to the first frame header. The byte readers check no bounds, so the length
 * is tested before each use of them. A file that is too short for its format's fields ends with no
 * result.
 */
#include "tools/windows/win32declaredsize.h"

#include <algorithm>
#include <cstdlib>

namespace tools::win32 {
namespace {

// Returned as 32 bits unsigned, so that big32 can shift the upper half by 16 without overflowing
// an int.
std::uint32_t big16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] << 8 | b[at + 1]; }
std::uint32_t big32(std::span<const std::uint8_t> b, std::size_t at) { return big16(b, at) << 16 | big16(b, at + 2); }
std::uint32_t little16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t little32(std::span<const std::uint8_t> b, std::size_t at) {
  return little16(b, at) | little16(b, at + 2) << 16;
}

bool startswith(std::span<const std::uint8_t> file, std::span<const std::uint8_t> signature) {
  return file.size() >= signature.size() && std::equal(signature.begin(), signature.end(), file.begin());
}

std::optional<Declared> jpegsize(std::span<const std::uint8_t> file) {
  std::size_t at = 2;
  while (at + 4 <= file.size()) {
    if (file[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = file[at + 1];
    if (marker == 0xFF) {  // a fill byte before the marker
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length of their own
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame header before the scan
    const std::size_t length = big16(file, at + 2);
    // C4, C8 and CC lie within the range of frame markers but do not start a frame, so they are
    // skipped like other segments.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // The length counts itself: 2 bytes, then 1 of precision, 2 of height and 2 of width make 7.
      // With the marker's 2 that is at + 9.
      if (length < 7 || at + 9 > file.size()) return std::nullopt;
      return Declared{big16(file, at + 7), big16(file, at + 5)};
    }
    // The length leaves out the marker's 2 bytes: a segment at 2 with length 16 puts the next
    // marker at 20. Even a length of 0 moves on, so the loop ends.
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Declared> declaredsize(std::span<const std::uint8_t> file) {
  constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  constexpr std::uint8_t gif[] = {'G', 'I', 'F', '8'};
  constexpr std::uint8_t bmp[] = {'B', 'M'};
  constexpr std::uint8_t jpeg[] = {0xFF, 0xD8};
  if (startswith(file, png) && file.size() >= 24) return Declared{big32(file, 16), big32(file, 20)};
  if (startswith(file, gif) && file.size() >= 10) return Declared{little16(file, 6), little16(file, 8)};
  // The height is widened to 64 bits before abs, because the lowest 32-bit value has no positive
  // counterpart in 32 bits.
  if (startswith(file, bmp) && file.size() >= 26) {
    if (little32(file, 14) == 12) return Declared{little16(file, 18), little16(file, 20)};  // OS/2's core header
    // A negative height is a picture stored top row first.
    return Declared{static_cast<std::int32_t>(little32(file, 18)),
                    std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(little32(file, 22))))};
  }
  if (startswith(file, jpeg)) return jpegsize(file);
  return std::nullopt;
}

}  // namespace tools::win32
