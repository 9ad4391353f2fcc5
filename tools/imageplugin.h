// The image reader lives in a module of its own, loaded by `make` alone:
// GdkPixbuf and the GLib stack under it, linked into the tool, cost every
// command about 2 ms of start-up binding their symbols, an eighth of what the
// whole of `render` takes.
#pragma once

#include <string>

#include "tools/convert.h"

namespace tools {

// What the module exports under imagepluginentry: loadimage (imageload.h).
using LoadImage = bool (*)(const std::string& path, Image& image, std::string& warning, std::string& why);
constexpr const char* imagepluginentry = "afz_loadimage";

// loadimage, from the module beside the program (in a build tree) or where it
// was installed; false with the reason when the module cannot be loaded.
bool loadimagefromplugin(const std::string& path, Image& image, std::string& warning, std::string& why);

}  // namespace tools
