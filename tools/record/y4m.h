// The recorded screen as a YUV4MPEG2 stream, the raw video any encoder reads:
// every display frame, 4:4:4 so that one-pixel detail keeps its colour.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/record/record.h"

namespace tools {

// A colour as BT.601 limited-range Y'CbCr (Y' 16-235, Cb and Cr 16-240).
struct Ycbcr {
  std::uint8_t y, cb, cr;
};
// The display's 16 colours so converted.
const std::array<Ycbcr, 16>& ycbcrpalette();

class Y4mWriter final : public record::Writer {
 public:
  explicit Y4mWriter(std::FILE* out) : out_(out) {}
  bool show(std::int64_t frame, const std::uint8_t* indices, std::string& why) override;
  bool finish(std::int64_t frames, std::string& why) override;

 private:
  bool repeat(std::int64_t until, std::string& why);

  std::FILE* out_;
  std::vector<std::uint8_t> planes_;  // the screen's Y', Cb and Cr planes
  std::int64_t written_ = 0;          // frames written so far
};

}  // namespace tools
