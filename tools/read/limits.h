// What `make` reads at the most, each bound named once with its reason. Every
// one is checked before memory or time is spent on what it bounds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tools {

struct MakeLimits {
  // The largest image worth reading for a 640x480 screen: a photograph from
  // any camera or phone fits well within both, and an image past them is a
  // file whose header promises what no picture needs (a few hundred bytes
  // can declare 60000x60000 pixels, 14 GB as RGBA).
  std::int64_t maxside = 32768;
  std::int64_t maxpixels = 100'000'000;
  // Decoded at their full size, as a browser and Windows decode them, so
  // that the picture is the same bytes whoever makes it: the photos of
  // phones (12 megapixels by default) and of most cameras. A 12-megapixel
  // JPEG then takes about 0.25 s and 100 MB instead of 0.15 s and 31 MB; a
  // larger image is decoded at a half, a quarter or an eighth of its size.
  std::int64_t fullsizepixels = 24'000'000;
  // More than the largest image can hold (maxpixels of 16-bit RGBA,
  // uncompressed, is 800 MB): what goes on past it is an endless source.
  std::size_t maximagebytes = std::size_t{1} << 30;
  // Text-mode art: far more than any artwork (the scene's largest are a few
  // hundred kB), and what libansilove is handed at the most.
  std::size_t maxartbytes = std::size_t{4} << 20;
  // libansilove's loaders refuse wider text (each one's range check).
  int widestcolumns = 4096;
  // The most text rows any art can have: ANSI's, whose rows libansilove
  // counts in an int32_t (PCBoard's line feeds and iCE Draw's runs reach a
  // few million in the largest file read, XBin's header 65,535).
  std::int64_t mosttextrows = std::int64_t{1} << 31;
};

inline constexpr MakeLimits makelimits{};

}  // namespace tools
