#include "tools/record/gifframe.h"

#include <algorithm>

namespace tools::gif {
namespace {

// A GIF code is at most 12 bits: a dictionary of 4096 strings, after which the
// coder starts a fresh one with the clear code.
constexpr int largestcode = 4095, widestcode = 12;
// No fewer pixels fill a dictionary: each code adds one string.
constexpr std::size_t largefirst = largestcode;

// Codes packed from the low bit up into sub-blocks, each led by its length.
class Packer {
 public:
  explicit Packer(int bits) { out_.push_back(static_cast<std::uint8_t>(bits)); }
  void put(int code, int width) {
    pending_ |= static_cast<std::uint32_t>(code) << filled_;
    for (filled_ += width; filled_ >= 8; filled_ -= 8, pending_ >>= 8) byte(static_cast<std::uint8_t>(pending_));
  }
  std::vector<std::uint8_t> finish() {
    if (filled_ > 0) byte(static_cast<std::uint8_t>(pending_));
    if (block_ != 0) out_[blockat_] = static_cast<std::uint8_t>(block_);
    out_.push_back(0);
    return std::move(out_);
  }

 private:
  void byte(std::uint8_t b) {
    if (block_ == 0) {
      blockat_ = out_.size();
      out_.push_back(0);
    }
    out_.push_back(b);
    if (++block_ == 255) {
      out_[blockat_] = 255;
      block_ = 0;
    }
  }
  std::vector<std::uint8_t> out_;
  std::uint32_t pending_ = 0;
  int filled_ = 0;
  std::size_t blockat_ = 0;
  int block_ = 0;
};

// The fewest bits a code size can be (GIF's least is 2) for values up to `largest`.
int fewestbits(int largest) {
  int bits = 2;
  while (largest >= 1 << bits) ++bits;
  return bits;
}

}  // namespace

std::vector<std::uint8_t> lzw(const std::vector<std::uint8_t>& pixels, int bits, const std::vector<std::uint8_t>* either,
                              std::uint8_t clear, int lastcode) {
  const int colours = 1 << bits, clearcode = colours, endcode = colours + 1;
  // The dictionary as a tree: the code of string s followed by colour c is
  // next[s * colours + c], 0 where there is none yet.
  std::vector<std::uint16_t> next(static_cast<std::size_t>(largestcode + 1) * colours, 0);
  Packer packer(bits);
  // The decoder widens its codes when its count of them passes a power of
  // two, a code after the coder has added the string to its dictionary;
  // `last`, the newest code, keeps the coder in step.
  int width = bits + 1, last = endcode, string = -1;
  packer.put(clearcode, width);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const bool free = either != nullptr && (*either)[i];
    // A kept pixel goes on a string in its own colour or as clear, whichever
    // the dictionary has, and begins one as clear: kept pixels come in long
    // runs, which one value codes best.
    const int own = free && pixels[i] >= colours ? clear : pixels[i];
    const int start = free ? clear : own;
    if (string < 0) {
      string = start;
      continue;
    }
    const std::size_t at = static_cast<std::size_t>(string) * colours;
    if (next[at + own] != 0) {
      string = next[at + own];
      continue;
    }
    if (free && next[at + clear] != 0) {
      string = next[at + clear];
      continue;
    }
    packer.put(string, width);
    next[at + start] = static_cast<std::uint16_t>(++last);
    if (last >= 1 << width && width < widestcode) ++width;
    if (last == lastcode) {
      packer.put(clearcode, width);
      std::fill(next.begin(), next.end(), 0);
      width = bits + 1;
      last = endcode;
    }
    string = start;
  }
  // The decoder counts a code for the last string too, which may widen the end's.
  if (string >= 0) {
    packer.put(string, width);
    if (++last >= 1 << width && width < widestcode) ++width;
  }
  packer.put(endcode, width);
  return packer.finish();
}

Coded code(const Frame& frame, const Places& places) {
  constexpr int colours = 16;
  std::vector<std::uint8_t> pixels(frame.pixels.size());
  std::array<bool, colours> taken{};
  int largest = 0, largestchanged = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const int place = pixels[i] = places[frame.pixels[i] & 0x0F];
    largest = std::max(largest, place);
    if (frame.kept[i]) continue;
    largestchanged = std::max(largestchanged, place);
    taken[place] = true;
  }
  // The least place that no changed pixel takes stands for "as before".
  const int clear = static_cast<int>(std::find(taken.begin(), taken.end(), false) - taken.begin());
  Coded best;
  // Where a frame fills the dictionary, the string a fresh one starts at
  // decides the rest: a frame that large is also coded with the dictionary
  // started afresh two codes sooner, and the shorter kept.
  const bool large = pixels.size() > largefirst;
  for (const int lastcode : {largestcode, largestcode - 2}) {
    if (lastcode != largestcode && !large) break;
    std::vector<std::uint8_t> opaque = lzw(pixels, fewestbits(largest), nullptr, 0, lastcode);
    if (best.data.empty() || opaque.size() < best.data.size()) best = {std::move(opaque), -1};
    if (clear == colours) continue;
    std::vector<std::uint8_t> seethrough =
        lzw(pixels, fewestbits(std::max(largestchanged, clear)), &frame.kept, static_cast<std::uint8_t>(clear), lastcode);
    if (seethrough.size() < best.data.size()) best = {std::move(seethrough), clear};
  }
  return best;
}

}  // namespace tools::gif
