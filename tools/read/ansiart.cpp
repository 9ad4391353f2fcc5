#include "tools/read/ansiart.h"

#include <ansilove.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "io/failure.h"
#include "io/png.h"
#include "io/printable.h"
#include "platform/vga.h"
#include "tools/read/ansilove.h"
#include "tools/read/artlayout.h"
#include "tools/read/convert.h"
#include "tools/read/remembered.h"
#include "tools/read/sauce.h"
#include "tools/read/wording.h"

namespace tools::ansiart {
namespace {
constexpr int screenwidth = platform::vga::width, screenheight = platform::vga::height;
constexpr int defaultcolumns = 80;
constexpr int widestcolumns = makelimits.widestcolumns;

struct Named {
  std::string_view name;
  Format format;
};
// formatnamed lowers what it is given, so the names here must be lower case. The array size must
// equal the number of rows: a spare entry would have an empty name and make an empty request match
// it.
constexpr std::array<Named, 11> formatnames{{{"ans", Format::ansi},
                                              {"txt", Format::ansi},
                                              {"asc", Format::ansi},
                                              {"nfo", Format::ansi},
                                              {"diz", Format::ansi},
                                              {"pcb", Format::pcboard},
                                              {"bin", Format::binary},
                                              {"xb", Format::xbin},
                                              {"adf", Format::artworx},
                                              {"idf", Format::icedraw},
                                              {"tnd", Format::tundra}}};

// Entry 0 must stay the default font: Settings points at it and settle names it when a SAUCE font
// is unknown. The cell height here decides how many text rows are cut for the screen, so it must
// be the height libansilove draws that font with.
constexpr std::array<Font, 24> fonttable{{
    {"80x25", ANSILOVE_FONT_CP437, 16, "IBM VGA", "IBM PC, code page 437, 8x16 (the default)"},
    {"80x50", ANSILOVE_FONT_CP437_80x50, 8, "IBM VGA50", "IBM PC, code page 437, 8x8: 60 rows a screen"},
    {"cp737", ANSILOVE_FONT_CP737, 16, "IBM VGA 737", "Greek"},
    {"cp775", ANSILOVE_FONT_CP775, 16, "IBM VGA 775", "Baltic"},
    {"cp850", ANSILOVE_FONT_CP850, 16, "IBM VGA 850", "Latin 1"},
    {"cp852", ANSILOVE_FONT_CP852, 16, "IBM VGA 852", "Latin 2"},
    {"cp855", ANSILOVE_FONT_CP855, 16, "IBM VGA 855", "Cyrillic"},
    {"cp857", ANSILOVE_FONT_CP857, 16, "IBM VGA 857", "Turkish"},
    {"cp860", ANSILOVE_FONT_CP860, 16, "IBM VGA 860", "Portuguese"},
    {"cp861", ANSILOVE_FONT_CP861, 16, "IBM VGA 861", "Icelandic"},
    {"cp862", ANSILOVE_FONT_CP862, 16, "IBM VGA 862", "Hebrew"},
    {"cp863", ANSILOVE_FONT_CP863, 16, "IBM VGA 863", "French Canadian"},
    {"cp865", ANSILOVE_FONT_CP865, 16, "IBM VGA 865", "Nordic"},
    {"cp866", ANSILOVE_FONT_CP866, 16, "IBM VGA 866", "Russian"},
    {"cp869", ANSILOVE_FONT_CP869, 16, "IBM VGA 869", "Greek"},
    {"terminus", ANSILOVE_FONT_TERMINUS, 16, "", "Terminus, code page 437"},
    {"microknight", ANSILOVE_FONT_MICROKNIGHT, 16, "Amiga MicroKnight", "Amiga MicroKnight"},
    {"microknight+", ANSILOVE_FONT_MICROKNIGHT_PLUS, 16, "Amiga MicroKnight+", "Amiga MicroKnight, modified"},
    {"mosoul", ANSILOVE_FONT_MOSOUL, 16, "Amiga mOsOul", "Amiga mO'sOul"},
    {"pot-noodle", ANSILOVE_FONT_POT_NOODLE, 16, "Amiga P0T-NOoDLE", "Amiga P0T-NOoDLE"},
    {"topaz", ANSILOVE_FONT_TOPAZ, 16, "Amiga Topaz 2", "Amiga Topaz, Kickstart 2.x"},
    {"topaz+", ANSILOVE_FONT_TOPAZ_PLUS, 16, "Amiga Topaz 2+", "Amiga Topaz, Kickstart 2.x, modified"},
    {"topaz500", ANSILOVE_FONT_TOPAZ500, 16, "Amiga Topaz 1", "Amiga Topaz, Kickstart 1.x"},
    {"topaz500+", ANSILOVE_FONT_TOPAZ500_PLUS, 16, "Amiga Topaz 1+", "Amiga Topaz, Kickstart 1.x, modified"},
}};

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: tolower is undefined for the negative values that bytes
  // above 127 have where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The font a SAUCE TInfoS names; "IBM VGA 437" is the plain "IBM VGA".
const Font* fontofsauce(std::string name) {
  constexpr std::string_view pc = " 437";
  // "IBM VGA50 437" becomes "IBM VGA50". The size test leaves a name that is nothing but the
  // suffix alone.
  if (name.size() > pc.size() && name.ends_with(pc)) name.resize(name.size() - pc.size());
  for (const Font& f : fonttable)
    if (*f.saucename != '\0' && name == f.saucename) return &f;
  // No match is not an error: settle notes it and keeps the default font.
  return nullptr;
}

// The defaults hold for art without a SAUCE record. font is never null, so settle can read its
// cell height unconditionally.
struct Settings {
  int columns = defaultcolumns;
  int cellwidth = 8, cellheight = 16;
  bool icecolours = false;
  const Font* font = &fonttable[0];
};

// Whether the format carries its own font and so is drawn 8 dots wide
// whatever SAUCE says (xbin.c, artworx.c and icedraw.c draw 8-dot cells).
bool ownfont(Format f) { return f == Format::xbin || f == Format::artworx || f == Format::icedraw; }

// The request and the SAUCE record together: the command line's font wins
// over the record's, and what the record cannot mean is said and set aside.
Settings settle(const Request& request, const std::optional<sauce::Record>& record, std::span<const std::uint8_t> art,
                std::vector<std::string>& notes) {
  // Later steps override earlier ones: defaults, then SAUCE, then the requested font, then the
  // art's own header.
  Settings s;
  if (record) {
    const sauce::Hints hints = sauce::hintsof(*record, request.format == Format::binary);
    if (hints.columns > widestcolumns)
      notes.push_back("SAUCE gives a width of " + std::to_string(hints.columns) + " columns, more than libansilove's " +
                      std::to_string(widestcolumns) + "; 80 are used");
    else if (hints.columns > 0)
      s.columns = hints.columns;
    s.icecolours = hints.icecolours;
    // Nine-dot cells are taken only for formats without a font of their own; render and the
    // library must agree on the cell width or the columns would drift apart.
    if (hints.letterspacing == 9 && !ownfont(request.format)) s.cellwidth = 9;
    // The record's font is not even looked up when the request has one, so no note appears about a
    // font that would not be used.
    if (!hints.fontname.empty() && request.font == nullptr) {
      if (const Font* f = fontofsauce(hints.fontname))
        s.font = f;
      else
        notes.push_back("SAUCE names the font \"" + io::printable(hints.fontname) + "\", which libansilove lacks; " +
                        fonttable[0].saucename + " is used");
    }
  }
  if (request.font != nullptr) s.font = request.font;
  s.cellheight = s.font->cellheight;
  // A zero in the header means that it says nothing, and the earlier value stays. An iCE Draw
  // width field of 159 gives 160 columns here, whatever SAUCE claims.
  const Header header = headerof(request.format, art);
  if (header.columns > 0) s.columns = header.columns;
  if (header.cellheight > 0) s.cellheight = header.cellheight;
  if (header.cellheight > 0 && request.font != nullptr) notes.push_back("XBin, Artworx and iCE Draw art keep their own font; --font is not used");
  return s;
}

// libansilove's PNG for the cut art.
bool renderart(const Request& request, const ShownArt& shown, const Settings& s, std::vector<std::uint8_t>& png,
               std::string& why) {
  // The width is that of the cut window, not of the whole art: 160-column ANSI has been rewritten
  // 80 columns wide, and must wrap there. Request leaves library null by default, so the caller
  // has to set it.
  const LibraryOptions options{shown.columns, s.font->id, s.cellwidth, s.icecolours};
  return request.library(request.format, shown.art, options, png, why);
}

// The palette index of a pixel's colour, or -1 for one outside the 16. Art
// draws runs of one colour, so the last colour found is tried first.
class PaletteIndex {
 public:
  // Reads three bytes and ignores alpha. A colour that is not found leaves the remembered one in
  // place, so a later run of the old colour still takes the short way.
  int of(const std::uint8_t* rgba) {
    const std::uint32_t colour = packed(rgba[0], rgba[1], rgba[2]);
    if (colour == lastcolour) return lastindex;
    for (int i = 0; i < 16; ++i) {
      const auto& c = platform::vga::palette[i];
      if (packed(c.r, c.g, c.b) == colour) {
        lastcolour = colour, lastindex = i;
        return i;
      }
    }
    return -1;
  }

 private:
  // One integer per colour makes the comparison a single test: 170, 85, 0 packs to 0xAA5500.
  static std::uint32_t packed(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r << 16 | g << 8 | b; }
  std::uint32_t lastcolour = 0;  // black, index 0
  int lastindex = 0;
};

// The screen's colour for each colour of the art: its index where it is
// one of the 16, else the nearest, as topicture takes an undithered pixel
// (nearestcolour), remembered by the colour's RGBA (remembered.h), so that
// 24-bit art searches each of its colours about once, not each pixel.
class ScreenColours {
 public:
  std::uint8_t of(const std::uint8_t* rgba) {
    std::uint32_t key;
    std::memcpy(&key, rgba, sizeof key);
    // Fibonacci hashing: the top 12 bits of the key times 2^32 / phi.
    return memory_.answer(key, (key * 2654435769u) >> 20, [&] { return search(rgba); });
  }

 private:
  std::uint8_t search(const std::uint8_t* rgba) {
    const int exact = palette_.of(rgba);
    return static_cast<std::uint8_t>(exact >= 0 ? exact : nearestcolour(rgba[0], rgba[1], rgba[2], rgba[3]));
  }
  PaletteIndex palette_;
  Remembered<std::uint32_t, std::uint8_t> memory_;
};

// Which rendered dot each screen column shows: in 9-dot cells each cell's
// ninth dot is left out, as the text screen maps the VGA's 720 dots onto 640.
// The columns up to `count` have one.
struct ScreenColumns {
  // For 9-dot cells, screen column 8 shows dot 9 and column 639 shows dot 79 * 9 + 7 = 718. The
  // sources rise with x, so each column below count lies inside the image; 40 such columns are 360
  // dots wide and give a count of 320.
  ScreenColumns(int imagewidth, int cellwidth) {
    constexpr int shown = 8;  // dots of a cell on the screen
    for (int x = 0; x < screenwidth; ++x) {
      source[x] = x / shown * cellwidth + x % shown;
      if (source[x] < imagewidth) count = x + 1;
    }
  }
  std::array<int, screenwidth> source{};
  int count = 0;
};

// The screen's part of the rendered window, on black. Each pixel in the 16
// colours keeps its colour, any other (24-bit colour) takes the nearest as
// topicture finds it in the whole screen, dithered when asked.
std::vector<std::uint8_t> toscreen(const Image& image, int cellwidth, bool dither) {
  const ScreenColumns columns(image.width, cellwidth);
  const int rows = std::min(screenheight, image.height);
  const auto at = [&](int x, int y) {
    return &image.rgba[(static_cast<std::size_t>(y) * image.width + columns.source[x]) * 4];
  };
  std::vector<std::uint8_t> indices(screenwidth * screenheight, 0);  // black around the art
  if (!dither) {
    ScreenColours colours;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns.count; ++x) indices[static_cast<std::size_t>(y) * screenwidth + x] = colours.of(at(x, y));
    return indices;
  }
  std::vector<std::size_t> inexact;
  PaletteIndex palette;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns.count; ++x) {
      const int i = palette.of(at(x, y));
      const std::size_t p = static_cast<std::size_t>(y) * screenwidth + x;
      if (i < 0) inexact.push_back(p);
      indices[p] = static_cast<std::uint8_t>(std::max(i, 0));
    }
  if (inexact.empty()) return indices;
  // The dither spreads each pixel's error over its neighbours: the whole
  // screen is mapped as an image is.
  Image frame{screenwidth, screenheight, std::vector<std::uint8_t>(screenwidth * screenheight * 4, 0)};
  for (std::size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 0xFF;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns.count; ++x)
      std::memcpy(&frame.rgba[(static_cast<std::size_t>(y) * screenwidth + x) * 4], at(x, y), 4);
  const std::vector<std::uint8_t> mapped = topicture(frame, dither);
  for (const std::size_t p : inexact) indices[p] = mapped[p];
  return indices;
}

// The same from libansilove's PNG. Art in 256 colours or fewer (its own
// palette, or the 16) comes as a palette image: each of its colours is
// looked up once, and every pixel is then one table look-up, with no RGBA
// image in between. A colour outside the 16 takes the nearest, as the RGBA
// path would give it; only dithering, where a pixel's neighbours decide
// too, needs every pixel's colour.
bool toscreen(const std::vector<std::uint8_t>& png, int cellwidth, bool dither, std::vector<std::uint8_t>& indices,
              std::string& why) {
  io::IndexedImage stored;
  if (!io::decodeindexedpng(png.data(), png.size(), maxpixels, stored, why)) return false;
  if (!stored.indices.empty()) {
    std::array<std::uint8_t, 256> screenindex{};
    PaletteIndex palette;
    bool exact = true;
    for (std::size_t e = 0; e * 4 < stored.colours.size(); ++e) {
      const std::uint8_t* c = &stored.colours[e * 4];
      const int i = palette.of(c);
      exact &= i >= 0;
      screenindex[e] = static_cast<std::uint8_t>(i >= 0 ? i : nearestcolour(c[0], c[1], c[2], c[3]));
    }
    if (exact || !dither) {
      const ScreenColumns columns(stored.width, cellwidth);
      indices.assign(screenwidth * screenheight, 0);  // black around the art
      for (int y = 0; y < std::min(screenheight, stored.height); ++y) {
        const std::uint8_t* from = &stored.indices[static_cast<std::size_t>(y) * stored.width];
        std::uint8_t* to = &indices[static_cast<std::size_t>(y) * screenwidth];
        for (int x = 0; x < columns.count; ++x) to[x] = screenindex[from[columns.source[x]]];
      }
      return true;
    }
  }
  Image image;
  if (!decodepng(png.data(), png.size(), image, why)) return false;
  indices = toscreen(image, cellwidth, dither);
  return true;
}

// "rows 3 to 5", or "row 3" where the two are one.
std::string rowsfromto(std::uint64_t first, std::uint64_t last) {
  if (first == last) return "row " + std::to_string(first);
  return "rows " + std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

std::optional<Format> formatnamed(std::string_view name) {
  const std::string wanted = lower(name);
  for (const Named& n : formatnames)
    if (n.name == wanted) return n.format;
  return std::nullopt;
}

// The extension as std::filesystem takes it, on either system's separators:
// after the file name's last dot, where that is not its first character.
std::optional<Format> formatofpath(const std::string& path) {
  const std::size_t folder = path.find_last_of("/\\");
  const std::string_view name = std::string_view(path).substr(folder == std::string::npos ? 0 : folder + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return formatnamed(name.substr(dot + 1));
}

std::span<const Font> fonts() { return fonttable; }

// Unlike formatnamed this compares case exactly; nullptr means an unknown name.
const Font* fontnamed(std::string_view name) {
  for (const Font& f : fonttable)
    if (name == f.name) return &f;
  return nullptr;
}

const char* libraryversion() { return ANSILOVE_VERSION; }

bool render(std::span<const std::uint8_t> file, const Request& request, Picture& picture, std::string& why) {
  const sauce::Split split = sauce::split(file.data(), file.size());
  const std::span<const std::uint8_t> art = file.first(split.artlength);
  picture.notes.clear();
  const Settings s = settle(request, split.record, art, picture.notes);
  Shape shape;
  shape.columns = s.columns;
  shape.cellheight = s.cellheight;
  shape.firstrow = request.firstrow;
  shape.shownrows = (screenheight + s.cellheight - 1) / s.cellheight;
  shape.showncolumns = screenwidth / 8;
  ShownArt window;
  if (!cut(request.format, art, shape, window, why)) return false;
  const std::uint64_t textrows = window.textrows;
  const int screenrows = screenheight / window.cellheight;
  const auto first = static_cast<std::uint64_t>(request.firstrow);
  if (first >= textrows && first > 0)
    return io::failwith(why, "the art has " + counted(textrows, "text row") + " (" + (textrows == 1 ? "row 0" : "0 to " + std::to_string(textrows - 1)) +
                                 "); --row " + std::to_string(first) + " is past " + (textrows == 1 ? "it" : "them"));
  if (textrows > static_cast<std::uint64_t>(screenrows) || first > 0) {
    const std::uint64_t last = std::min<std::uint64_t>(textrows, first + screenrows) - 1;
    const bool linesdiffer = window.cellheight != s.font->cellheight || ownfont(request.format);
    picture.notes.push_back(counted(textrows, "text row") +
                            (linesdiffer ? " of " + std::to_string(window.cellheight) + " lines" : "") + "; " +
                            rowsfromto(first, last) + (first == last ? " is shown" : " are shown"));
  }
  const int cellwidth = ownfont(request.format) ? 8 : s.cellwidth;
  if (window.textcolumns > shape.showncolumns)
    picture.notes.push_back(std::to_string(window.textcolumns * cellwidth) + " pixels wide (" +
                            std::to_string(window.textcolumns) + " columns of " + std::to_string(cellwidth) +
                            "); the " + std::to_string(shape.showncolumns) + " columns at the left are shown");
  if (window.art.empty()) {
    picture.indices.assign(screenwidth * screenheight, 0);
    return true;
  }
  std::vector<std::uint8_t> png;
  if (!renderart(request, window, s, png, why) || !toscreen(png, cellwidth, request.dither, picture.indices, why))
    return false;
  if (window.imagelines < screenheight)
    std::fill(picture.indices.begin() + std::max<std::int64_t>(window.imagelines, 0) * screenwidth,
              picture.indices.end(), 0);
  return true;
}

}  // namespace tools::ansiart
