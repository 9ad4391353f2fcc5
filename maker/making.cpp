// The maker's WebAssembly: the picture tool's making, for a page's worker.
// The worker hands in the decoded photo's pixels or the art file's bytes and
// takes out the picture file, its preview and the pages around it, all made
// by the same code as `make` and `page`. Results stay here until the next
// call; the worker copies them out by pointer and size.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/hosts/stage/palette.h"
#include "platform/vga.h"
#include "tools/decimal.h"
#include "tools/page/compose.h"
#include "tools/picture/pcx.h"
#include "tools/picture/render.h"
#include "tools/read/ansiart.h"
#include "tools/read/ansilove.h"
#include "tools/read/convert.h"

namespace {

struct State {
  std::vector<std::uint8_t> input;  // the art file's bytes, or RGBA
  tools::Image image;
  std::vector<std::uint8_t> picture;  // the picture file
  std::vector<std::uint8_t> screen;   // its 640x480 colour indices as the show paints them
  std::vector<std::string> pagefiles{std::size(tools::page::files)};
  std::vector<tools::page::File> page;  // the folder's files, or the one-file page alone
  std::string text;  // the last reason, or the notes, one a line
};
State state;

int failed(const std::string& why) {
  state.text = why;
  return 0;
}

}  // namespace

extern "C" {

// Room for `size` bytes of input (an art file, or a page file while the
// pages are made); null when there is no memory for it.
EMSCRIPTEN_KEEPALIVE std::uint8_t* afz_input(std::size_t size) {
  state.input.clear();
  state.input.shrink_to_fit();
  try {
    state.input.resize(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return state.input.data();
}

// Room for a width x height photo's RGBA pixels, after the size is checked as
// `make` checks it; null with the reason in afz_text.
EMSCRIPTEN_KEEPALIVE std::uint8_t* afz_photo(int width, int height) {
  std::string why;
  state.image = {};
  if (!tools::sizefits(width, height, why)) {
    failed(why);
    return nullptr;
  }
  try {
    state.image.width = width;
    state.image.height = height;
    state.image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  } catch (const std::bad_alloc&) {
    failed("not enough memory for " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
    return nullptr;
  }
  return state.image.rgba.data();
}

// The photo given to afz_photo made a picture, as `make` makes it.
EMSCRIPTEN_KEEPALIVE int afz_makephoto(int dither) {
  state.picture = tools::pcx::encode(tools::topicture(state.image, dither != 0));
  state.image = {};
  state.text.clear();
  return 1;
}

// The art given to afz_input made a picture, as `make` makes it: the format
// by `format` (--format's names), else by the file's `name`; the font by
// `font` (--font's), else as SAUCE says; `row` as --row. 1, with the notes in
// afz_text; 0 with the reason; -1 when no format is chosen and the name is
// not art's, for a photo.
EMSCRIPTEN_KEEPALIVE int afz_makeart(const char* name, const char* format, const char* font, const char* row,
                                     int dither) {
  namespace art = tools::ansiart;
  std::optional<art::Format> chosen = *format ? art::formatnamed(format) : art::formatofpath(name);
  if (!chosen && !*format) return -1;  // not art by its name: a photo
  if (!chosen) return failed(std::string("no text-mode art format is called ") + format);
  const art::Font* typeface = nullptr;
  if (*font && (typeface = art::fontnamed(font)) == nullptr)
    return failed(std::string("libansilove has no font called ") + font);
  std::int64_t first = 0;
  if (*row) {
    constexpr std::int64_t lastrow = tools::makelimits.mosttextrows - 1;
    const auto parsed = tools::wholenumber(row, lastrow);
    if (!parsed)
      return failed("--row takes a text row from 0 to " + std::to_string(lastrow) + ", not " + std::string(row));
    first = static_cast<std::int64_t>(*parsed);
  }
  if (state.input.size() > art::largestfile)
    return failed("larger than " + std::to_string(art::largestfile >> 20) + " MiB, more than any text-mode artwork");
  if (state.input.empty()) return failed("an empty file");
  art::Picture made;
  std::string why;
  const art::Request request{*chosen, typeface, first, dither != 0, art::runlibansilove};
  if (!art::render(state.input, request, made, why)) return failed(why);
  state.picture = tools::pcx::encode(made.indices);
  state.text.clear();
  for (const auto& note : made.notes) state.text += note + "\n";
  return 1;
}

// The picture painted by the show's own picture stage, for the page to show.
EMSCRIPTEN_KEEPALIVE int afz_preview() {
  std::string why;
  auto screen = tools::renderpicture(state.picture, why);
  if (!screen) return failed(why);
  state.screen = std::move(*screen);
  return 1;
}

// Takes the input as the page's file `index` (tools::page::files' order).
EMSCRIPTEN_KEEPALIVE void afz_pagefile(int index) {
  state.pagefiles.at(static_cast<std::size_t>(index)).assign(state.input.begin(), state.input.end());
}

// The page folder (single 0) or the one-file page (1) around the picture, as
// `page` writes them, from the page files handed in; `title` as --title.
EMSCRIPTEN_KEEPALIVE int afz_page(int single, const char* title) {
  tools::page::Options options;
  options.single = single != 0;
  if (*title) options.title = title;
  std::string why;
  state.page.clear();
  return tools::page::composepage(state.pagefiles, state.picture, options, state.page, why) ? 1 : failed(why);
}

// The results, by number: 0 the picture file, 1 the screen, 4 the reason or
// notes, 10 + i the page's file i.
EMSCRIPTEN_KEEPALIVE const void* afz_result(int which) {
  switch (which) {
    case 0: return state.picture.data();
    case 1: return state.screen.data();
    case 4: return state.text.c_str();
  }
  return state.page.at(static_cast<std::size_t>(which - 10)).bytes.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t afz_resultsize(int which) {
  switch (which) {
    case 0: return state.picture.size();
    case 1: return state.screen.size();
    case 4: return state.text.size();
  }
  return state.page.at(static_cast<std::size_t>(which - 10)).bytes.size();
}
EMSCRIPTEN_KEEPALIVE const char* afz_pagename(int index) {
  return index < static_cast<int>(state.page.size()) ? state.page[static_cast<std::size_t>(index)].name.c_str()
                                                     : nullptr;
}

// The fonts --font takes, a line each: the name, a tab, what it is.
EMSCRIPTEN_KEEPALIVE const char* afz_fonts() {
  state.text.clear();
  for (const auto& f : tools::ansiart::fonts()) state.text += std::string(f.name) + "\t" + f.description + "\n";
  return state.text.c_str();
}

// The palette's colours, for painting the screen: 16 RGB triples.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* afz_palette() {
  static std::uint8_t rgb[48];
  for (int i = 0; i < 16; ++i) {
    rgb[i * 3] = platform::palette::rgb()[i].r;
    rgb[i * 3 + 1] = platform::palette::rgb()[i].g;
    rgb[i * 3 + 2] = platform::palette::rgb()[i].b;
  }
  return rgb;
}

}  // extern "C"
