// Any byte string as text-mode art, through SAUCE and every format's
// reader of the art layout, the part that reads untrusted bytes before
// libansilove is given any. Each cut must stay within the file and the
// screen: a window no larger than the file and the screen's cells, rows and
// columns as the art has them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "tools/read/artlayout.h"
#include "tools/read/sauce.h"

namespace {
namespace ansiart = tools::ansiart;

constexpr ansiart::Format formats[] = {ansiart::Format::ansi,    ansiart::Format::pcboard, ansiart::Format::binary,
                                       ansiart::Format::xbin,    ansiart::Format::artworx, ansiart::Format::icedraw,
                                       ansiart::Format::tundra};
// The most a shown cell is written back as: an ANSI move to it and its
// character, or TundraDraw's code of both colours.
constexpr std::size_t mostbytesacell = 16;

void check(bool holds) {
  if (!holds) std::abort();
}

void cutfrom(ansiart::Format format, std::span<const std::uint8_t> art, ansiart::Shape shape) {
  ansiart::ShownArt shown;
  std::string why;
  if (!ansiart::cut(format, art, shape, shown, why)) {
    check(!why.empty());
    return;
  }
  const std::size_t cells = std::size_t(shape.shownrows + 1) * static_cast<std::size_t>(std::max(shape.showncolumns, 80));
  check(shown.art.size() <= art.size() + cells * mostbytesacell);
  check(shown.columns >= 1 && shown.columns <= tools::makelimits.widestcolumns);
  check(shown.textcolumns >= 0 && shown.textcolumns <= tools::makelimits.widestcolumns);
  check(shown.cellheight >= 1 && shown.cellheight <= 32);
  check(shown.textrows <= static_cast<std::uint64_t>(tools::makelimits.mosttextrows));
  // Further down, as --row asks: the middle row, then the last.
  if (shape.firstrow == 0 && shown.textrows > 1) {
    shape.firstrow = static_cast<std::int64_t>(shown.textrows / 2);
    cutfrom(format, art, shape);
    shape.firstrow = static_cast<std::int64_t>(shown.textrows - 1);
    cutfrom(format, art, shape);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tools::sauce::Split split = tools::sauce::split(data, size);
  check(split.artlength <= size);
  if (split.record) {
    const tools::sauce::Hints hints = tools::sauce::hintsof(*split.record, false);
    check(hints.columns >= 0);
  }
  const std::span<const std::uint8_t> art(data, split.artlength);
  for (const ansiart::Format format : formats) {
    ansiart::Shape screen;  // 80 columns of 16-line cells
    cutfrom(format, art, screen);
    // A width of the file's own choosing, as SAUCE may give one, and the
    // 8-line font's 60 rows.
    ansiart::Shape other;
    other.columns = size > 0 ? 1 + data[0] * 16 % tools::makelimits.widestcolumns : 1;
    other.cellheight = 8, other.shownrows = 60;
    cutfrom(format, art, other);
  }
  return 0;
}
