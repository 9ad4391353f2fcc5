// The image and art readers live in a module of their own, loaded by `make`
// alone: GdkPixbuf with the GLib stack under it, and libansilove with libgd
// and its fifty libraries, linked into the tool, would cost every command
// (render, check, record) their start-up binding symbols, about 2 ms and
// 15 ms, more than the whole of `render` takes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/ansilove.h"
#include "tools/convert.h"

namespace tools {

// What the module exports, by name: loadimage (imageload.h) and
// runlibansilove (ansilove.h).
using LoadImage = bool (*)(const std::string& path, Image& image, std::string& warning, std::string& why);
constexpr const char* imagepluginentry = "afz_loadimage";
using RunAnsilove = bool (*)(ansiart::Format format, std::span<const std::uint8_t> art,
                             const ansiart::LibraryOptions& options, std::vector<std::uint8_t>& png, std::string& why);
constexpr const char* ansiloveentry = "afz_runansilove";

// The module's entry of that name, from the module beside the program (in a
// build tree) or where it was installed; null with the reason when the module
// cannot be loaded or lacks it. The module stays loaded: what its entries give
// lives on in the caller.
void* pluginentry(const char* name, std::string& why);

// loadimage, through the module.
bool loadimagefromplugin(const std::string& path, Image& image, std::string& warning, std::string& why);

}  // namespace tools
