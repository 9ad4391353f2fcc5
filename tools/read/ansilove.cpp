/*
 * Turns one piece of art into PNG bytes through libansilove. runlibansilove lends the caller's
 * bytes to a fresh context, runs the loader that rendererof picks for the format, and copies the
 * PNG out while the context still holds it.
 */
#include "tools/read/ansilove.h"

#include <ansilove.h>

#include "io/failure.h"

namespace tools::ansiart {
namespace {

using Renderer = int (*)(ansilove_ctx*, ansilove_options*);
Renderer rendererof(Format format) {
  switch (format) {
    case Format::ansi: return ansilove_ansi;
    case Format::pcboard: return ansilove_pcboard;
    case Format::binary: return ansilove_binary;
    case Format::xbin: return ansilove_xbin;
    case Format::artworx: return ansilove_artworx;
    case Format::icedraw: return ansilove_icedraw;
    case Format::tundra: return ansilove_tundra;
  }
  // Reached only by a value outside the enumerators; with no default case, compilers can warn
  // about a format left out above.
  return ansilove_ansi;
}

struct Context {
  ansilove_ctx ctx{};
  // Runs on every return from runlibansilove, after a failure's message has been built from the
  // context.
  ~Context() { ansilove_clean(&ctx); }
};

}  // namespace

bool runlibansilove(Format format, std::span<const std::uint8_t> art, const LibraryOptions& o,
                    std::vector<std::uint8_t>& png, std::string& why) {
  Context c;
  ansilove_options options{};
  if (ansilove_init(&c.ctx, &options) != 0)
    return io::failwith(why, std::string("libansilove: ") + ansilove_error(&c.ctx));
  // The art is ours, not a mapping of libansilove's: a zero map length keeps
  // ansilove_clean from unmapping it.
  c.ctx.buffer = const_cast<std::uint8_t*>(art.data());
  c.ctx.length = art.size();
  c.ctx.maplen = 0;
  options.columns = static_cast<std::int16_t>(o.columns);
  options.font = o.font;
  options.bits = static_cast<std::uint8_t>(o.cellwidth);
  options.icecolors = o.icecolours;
  if (rendererof(format)(&c.ctx, &options) != 0)
    return io::failwith(why, std::string("libansilove: ") + ansilove_error(&c.ctx));
  // Copied, because the context is cleaned up on return.
  png.assign(c.ctx.png.buffer, c.ctx.png.buffer + c.ctx.png.length);
  return true;
}

}  // namespace tools::ansiart
