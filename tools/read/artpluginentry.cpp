// The art module's entry, under a name that dlsym finds, with plain C types
// at the boundary (imageplugin.h).
#include <new>

#include "tools/read/ansilove.h"
#include "tools/read/imageplugin.h"
#include "tools/read/pluginbuffers.h"

// The try covers the whole body, so a std::exception, the bad_alloc below included, becomes a
// reason and a 0 instead of unwinding into the caller.
extern "C" int afz_runansilove(const afz_art* art, afz_bytes* png, char* why, size_t whysize) try {
  const tools::ansiart::LibraryOptions options{art->columns, static_cast<std::uint8_t>(art->font), art->cellwidth,
                                               art->icecolours != 0};
  std::vector<std::uint8_t> made;
  std::string reason;
  if (!tools::ansiart::runlibansilove(static_cast<tools::ansiart::Format>(art->format), {art->bytes, art->length},
                                      options, made, reason)) {
    tools::plugin::copyreason(reason, why, whysize);
    return 0;
  }
  // copyout asks for at least one byte, so null means no memory even when `made` is empty.
  png->data = tools::plugin::copyout(made), png->length = made.size();
  if (png->data == nullptr) throw std::bad_alloc();
  return 1;
} catch (const std::exception& e) {
  tools::plugin::copyreason(e.what(), why, whysize);
  return 0;
}
// dlsym's result is cast unchecked, so a changed signature has to fail here.
static_assert(std::is_same_v<decltype(&afz_runansilove), afz_runansilove_entry>);
