/*
 * Follows the segments of a JPEG or the chunks of a PNG as the bytes arrive, without decoding
 * them, to learn whether the image's end was reached. Runs of data are passed over in bulk by
 * skip, and the bytes that decide something go singly through step. Progress is kept in members,
 * so a marker or header may straddle two calls to feed. Once the state is done or other, further
 * bytes are ignored.
 */
#include "tools/read/streamend.h"

#include <algorithm>
#include <cstring>

namespace tools {
namespace {
constexpr std::uint8_t pngsignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t startofscan = 0xDA, endofimage = 0xD9;
constexpr bool isrestart(std::uint8_t code) { return code >= 0xD0 && code <= 0xD7; }
}  // namespace

void StreamEnd::feed(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size && state_ != done && state_ != other;) {
    if (state_ == jpegsegment || state_ == jpegentropy || state_ == pngbody) {
      i += skip(data + i, size - i);
    } else {
      step(data[i++]);
    }
  }
}

std::size_t StreamEnd::skip(const std::uint8_t* data, std::size_t size) {
  if (state_ == jpegentropy) {
    // Entropy-coded data holds 0xFF only as a stuffed FF 00, a restart
    // marker, or the fill before the next marker.
    const auto* ff = static_cast<const std::uint8_t*>(std::memchr(data, 0xFF, size));
    if (ff == nullptr) return size;
    // The 0xFF is consumed here; the byte after it, perhaps in the next piece, decides what it
    // meant.
    state_ = jpegentropyff;
    return static_cast<std::size_t>(ff - data) + 1;
  }
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, size));
  if ((remaining_ -= n) == 0) {
    // The last chunk counts as done only after its CRC has passed too.
    if (state_ == pngbody) state_ = last_ ? done : pngchunk;
    else state_ = aftersegment();
  }
  return n;
}

void StreamEnd::step(std::uint8_t byte) {
  switch (state_) {
    case signature:
      head_[got_++] = byte;
      onsignature();
      break;
    case jpegbetween:  // stray bytes between segments: libjpeg passes over them too
      if (byte == 0xFF) state_ = jpegmarker;
      break;
    case jpegmarker:
    case jpegentropyff:
      // FF 00 and FF D0 to D7 resume the scan; a further FF is fill and leaves the state waiting
      // for the code.
      if (state_ == jpegentropyff && (byte == 0x00 || isrestart(byte))) state_ = jpegentropy;
      else if (byte != 0xFF) onjpegmarker(byte);
      break;
    case jpeglength0:
      remaining_ = std::uint64_t{byte} << 8;
      state_ = jpeglength1;
      break;
    case jpeglength1:
      remaining_ |= byte;
      if (remaining_ < 2) {
        state_ = other;  // not a JPEG after all: nothing to tell
        break;
      }
      // Length bytes 00 10 give 16, so 14 bytes are left to skip; a length of 2 has none and moves
      // on at once.
      remaining_ -= 2;  // the length counts its own two bytes
      state_ = remaining_ > 0 ? jpegsegment : aftersegment();
      break;
    case pngchunk:
      head_[got_++] = byte;
      if (got_ < 8) break;
      got_ = 0;
      // The data, then 4 bytes of CRC.
      remaining_ = (std::uint64_t{head_[0]} << 24 | head_[1] << 16 | head_[2] << 8 | head_[3]) + 4;
      last_ = std::memcmp(head_ + 4, "IEND", 4) == 0;
      state_ = pngbody;
      break;
    default:
      break;
  }
}

void StreamEnd::onsignature() {
  if (head_[0] == 0xFF) {
    // Two bytes settle a JPEG, while a PNG is compared byte by byte and dropped at the first
    // mismatch.
    if (got_ == 2) state_ = head_[1] == 0xD8 ? jpegbetween : other;
  } else if (head_[got_ - 1] != pngsignature[got_ - 1]) {
    state_ = other;
  } else if (got_ == sizeof pngsignature) {
    got_ = 0;
    state_ = pngchunk;
  }
}

StreamEnd::State StreamEnd::aftersegment() const {
  return marker_ == startofscan ? jpegentropy : jpegbetween;
}

void StreamEnd::onjpegmarker(std::uint8_t code) {
  if (code == endofimage) {
    state_ = done;
  } else if (code == 0x01 || isrestart(code)) {  // markers without a length
    state_ = jpegbetween;
  } else {
    // Kept until the segment is skipped, when aftersegment needs it to tell a scan header from the
    // rest.
    marker_ = code;
    state_ = jpeglength0;
  }
}

}  // namespace tools
