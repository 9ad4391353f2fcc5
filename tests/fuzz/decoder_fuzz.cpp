// Any byte string as a picture file, through the show's own picture stage and
// VGA model, under AddressSanitizer and UndefinedBehaviorSanitizer. One
// machine serves every input, reset in between as a new one would be.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/hosts/headless/headlessmachine.h"
#include "show/picture.h"

namespace {
platform::HeadlessMachine& machine() {
  static platform::HeadlessMachine pc;
  return pc;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  machine().reset();
  // fmemopen refuses an empty buffer; an empty file is a tmpfile.
  picturefile = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : std::tmpfile();
  if (picturefile == nullptr) std::abort();
  showpicture();
  if (std::getc(picturefile) != EOF) std::abort();  // the whole file is read
  std::fclose(picturefile);
  picturefile = nullptr;
  return 0;
}
