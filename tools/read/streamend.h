// Whether an image file got as far as its own end. GdkPixbuf's JPEG and PNG
// loaders take a file that is cut short as a whole image (the JPEG's missing
// part grey, the PNG's rows left as they were) and report success, so the
// stream's structure is followed alongside them: where it ends tells a whole
// file from a cut one, without decoding anything.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tools {

class StreamEnd {
 public:
  // The file's bytes, in order, in pieces of any size.
  void feed(const std::uint8_t* data, std::size_t size);
  // A JPEG or PNG file that has not reached its end marker (JPEG's EOI, PNG's
  // IEND chunk); false for every other file.
  bool cutshort() const { return state_ != done && state_ != other; }

 private:
  enum State {
    signature,                                      // the first bytes tell the format
    jpegbetween, jpegmarker, jpeglength0, jpeglength1, jpegsegment, jpegentropy, jpegentropyff,
    pngchunk, pngbody,                              // a chunk's length and type; its data and CRC
    done, other,
  };
  std::size_t skip(const std::uint8_t* data, std::size_t size);
  void step(std::uint8_t byte);
  void onsignature();
  void onjpegmarker(std::uint8_t code);
  State aftersegment() const;

  State state_ = signature;
  std::uint8_t head_[8] = {};    // the signature, then a PNG chunk's length and type
  std::size_t got_ = 0;          // bytes of head_ so far
  std::uint8_t marker_ = 0;      // the JPEG segment being skipped
  std::uint64_t remaining_ = 0;  // bytes of it (or of the PNG chunk) still to skip
  bool last_ = false;            // the PNG chunk being skipped is IEND
};

}  // namespace tools
