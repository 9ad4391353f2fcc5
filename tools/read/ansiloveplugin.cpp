// runinmodule: libansilove's call made in the module that `make` loads, across
// its plain C entry.
#include <cstdlib>
#include <memory>

#include "io/failure.h"
#include "tools/read/ansilove.h"
#include "tools/read/imageplugin.h"

namespace tools::ansiart {

bool runinmodule(Format format, std::span<const std::uint8_t> art, const LibraryOptions& options,
                 std::vector<std::uint8_t>& png, std::string& why) {
  const auto run = reinterpret_cast<afz_runansilove_entry>(pluginentry(artplugin, why));
  if (run == nullptr) return false;
  // The request borrows the art's bytes, and the format and flag cross as plain ints to suit the C
  // entry.
  const afz_art request{static_cast<int>(format), art.data(), art.size(), options.columns, options.font,
                        options.cellwidth, options.icecolours ? 1 : 0};
  afz_bytes made{nullptr, 0};
  // Starts empty, so a failure that writes no reason still gives a terminated string.
  char reason[afz_reasonsize] = "";
  const int ok = run(&request, &made, reason, sizeof reason);
  // Takes ownership before `ok` is looked at, so a buffer left by a failed call is freed too; a
  // null one is skipped.
  const std::unique_ptr<unsigned char, decltype(&std::free)> owned(made.data, std::free);
  if (!ok) return io::failwith(why, reason);
  png.assign(made.data, made.data + made.length);
  return true;
}

}  // namespace tools::ansiart
