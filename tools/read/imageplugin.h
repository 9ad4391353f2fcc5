// The image and art readers live in modules of their own, loaded by `make`
// alone: GdkPixbuf with the GLib stack under it, and libansilove with libgd
// and its fifty libraries, linked into the tool, would cost every command
// (render, check, record) their start-up binding symbols, about 2 ms and
// 15 ms, more than the whole of `render` takes.
#pragma once

#include <cstddef>
#include <string>

#include "tools/read/convert.h"

// The module's entries, found by name, speak plain C: the module and the
// tool may be built apart, and nothing of one's C++ library (strings,
// vectors, exceptions) crosses into the other. Memory the module hands over
// is malloc'd and freed by the caller with free().
extern "C" {
struct afz_image {
  int width, height;
  unsigned char* rgba;  // width x height x 4 bytes
};
struct afz_art {
  int format;  // tools::ansiart::Format
  const unsigned char* bytes;
  size_t length;
  int columns, font, cellwidth, icecolours;
};
struct afz_bytes {
  unsigned char* data;
  size_t length;
};
// Non-zero on success; otherwise `why` holds the reason, cut to `whysize`
// bytes with its terminating zero. `warning` likewise, possibly set on success.
typedef int (*afz_loadimage_entry)(const char* path, struct afz_image* image, char* warning, size_t warningsize,
                                   char* why, size_t whysize);
typedef int (*afz_runansilove_entry)(const struct afz_art* art, struct afz_bytes* png, char* why, size_t whysize);
}

namespace tools {

// The two modules and their entries: images through GdkPixbuf, text-mode art
// through libansilove, each loaded only by what needs it, since each library
// costs every process that binds it a millisecond or more of start-up.
struct Plugin {
  const char* module;
  const char* entry;
  const char* reader;  // what it is called in messages
};
extern const Plugin imageplugin, artplugin;
constexpr std::size_t afz_reasonsize = 1024;

// The plugin's entry, from its module beside the program (in a build tree)
// or where it was installed; null with the reason when the module cannot be
// loaded or lacks it. The module stays loaded.
void* pluginentry(const Plugin& plugin, std::string& why);

namespace plugin {
// loadimage (imageload.h), through the module.
bool loadimage(const std::string& path, Image& image, std::string& warning, std::string& why);
}  // namespace plugin

}  // namespace tools
