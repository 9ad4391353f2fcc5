// Any byte string as a picture file, through the show's own picture stage and
// VGA model, under AddressSanitizer and UndefinedBehaviorSanitizer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/hosts/headlessmachine.h"
#include "show/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pc = std::make_unique<platform::HeadlessMachine>();
  pc->entergraphics();
  // fmemopen refuses an empty buffer; an empty file is a tmpfile.
  picturefile = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : std::tmpfile();
  if (picturefile == nullptr) std::abort();
  showpicture();
  if (std::getc(picturefile) != EOF) std::abort();  // the whole file is read
  std::fclose(picturefile);
  picturefile = nullptr;
  return 0;
}
