// Text-mode art (ANSI and the other formats of the art scene) rendered through
// libansilove, the library the scene's archives render with, into the show's
// 640x480 screen: 80 columns of 8-pixel characters by 30 rows of 16 pixels is
// exactly that screen, in the same 16 colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/read/limits.h"

namespace tools::ansiart {

enum class Format { ansi, pcboard, binary, xbin, artworx, icedraw, tundra };

// A format by the name --format takes, which is also the file extension
// (any case): ans, asc, nfo, diz, txt (ANSI and plain text), pcb, bin, xb,
// adf, idf, tnd.
std::optional<Format> formatnamed(std::string_view name);
std::optional<Format> formatofpath(const std::string& path);

struct Font {
  const char* name;         // as --font takes it (the ansilove program's names)
  std::uint8_t id;          // libansilove's
  int cellheight;           // pixels; every font is 8 wide
  const char* saucename;    // TInfoS naming it, or ""
  const char* description;
};
std::span<const Font> fonts();
const Font* fontnamed(std::string_view name);

struct LibraryOptions;
// The call into libansilove: runlibansilove or runinmodule (ansilove.h).
using Library = bool (*)(Format format, std::span<const std::uint8_t> art, const LibraryOptions& options,
                         std::vector<std::uint8_t>& png, std::string& why);

struct Request {
  Format format = Format::ansi;
  const Font* font = nullptr;  // nullptr: the one SAUCE names, else IBM PC 8x16
  std::int64_t firstrow = 0;            // the first text row on the screen
  bool dither = false;         // for colours outside the 16
  Library library = nullptr;
};

struct Picture {
  std::vector<std::uint8_t> indices;  // 640x480 colour indices
  std::vector<std::string> notes;     // what the user should know: rows shown, width cut
};

// The most bytes read from an art file (a 500-row ANSI of dense colour is
// about 250 KB). libansilove is only ever given the screen's window of it
// (artlayout.h), so its size bounds the time alone.
constexpr std::size_t largestfile = makelimits.maxartbytes;

// Renders an art file (SAUCE and all) to the screen through
// `request.library`; false with the reason (libansilove's, or why the art
// was refused) in `why`. Names taken from the file are escaped in notes.
bool render(std::span<const std::uint8_t> file, const Request& request, Picture& picture, std::string& why);

// Reads an art file, refusing one larger than `largestfile` before reading it.
bool readfile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why);

// The libansilove version this program was built with.
const char* libraryversion();

}  // namespace tools::ansiart
