/*
 * Turns the record command's arguments into a recording: it sorts them into options and two names,
 * and refuses bad combinations before any output is opened. The output's name alone picks the GIF
 * or the YUV4MPEG2 writer. The recording then runs inside a callback given to io::writeoutput,
 * which supplies the stream; the callback passes its result back through local variables, from
 * which the exit status and messages are made.
 */
#include "tools/record/recordcommand.h"

#include <cctype>
#include <memory>
#include <optional>
#include <utility>

#include "io/outputfile.h"
#include "io/printable.h"
#include "tools/decimal.h"
#include "tools/report.h"
#include "tools/record/gif.h"
#include "tools/record/record.h"
#include "tools/record/y4m.h"

namespace tools {

const char recordusage[] = "       af-zirud-picture record [--loop] [--seconds S] [--key S] PICTURE OUTPUT\n";
const char recordhelp[] =
    "  record   runs the show on PICTURE faster than real time and writes what the\n"
    "           screen shows, frame by frame: OUTPUT.gif is an animated GIF,\n"
    "           OUTPUT.y4m or - a YUV4MPEG2 video stream (for ffmpeg and the like).\n"
    "           By default the painting and one cycle of the dedication; --loop\n"
    "           only the cycle over the finished picture, looping seamlessly;\n"
    "           --seconds S stops after S seconds of show time; --key S presses a\n"
    "           key at S seconds and ends on the credits for three seconds.\n";

namespace {
// Only the name is lowered, so `suffix` must be given in lower case: for "Show.GIF" and ".gif" the
// comparison starts at index 8 - 4 = 4 and matches.
bool endswith(const std::string& name, const char* suffix) {
  const std::string tail(suffix);
  if (name.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - tail.size() + i])) != tail[i]) return false;
  return true;
}

// Seconds of show time, as nanoseconds (nine decimals); -1 when `text` is
// not such a number.
record::nanoseconds showtime(const std::string& text) {
  constexpr int nanosecondplaces = 9;
  const std::optional<std::uint64_t> at =
      decimal(text, nanosecondplaces, static_cast<std::uint64_t>(record::limits.longestasked));
  return at ? static_cast<record::nanoseconds>(*at) : -1;
}

enum class Format { unknown, gif, y4m };
Format formatof(const std::string& output) {
  if (endswith(output, ".gif")) return Format::gif;
  if (output == "-" || endswith(output, ".y4m")) return Format::y4m;
  return Format::unknown;
}
}  // namespace

int recordcommand(std::vector<std::string> args) {
  record::Options options;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--loop") {
      options.loop = true;
    } else if (arg == "--seconds" || arg == "--key") {
      // Stepping `i` here consumes the value, so that it is not taken for a name on the next
      // round. An option that comes last has no value and gets the same -1 as a malformed one.
      const record::nanoseconds at = i + 1 < args.size() ? showtime(args[++i]) : -1;
      // A key at 0 is allowed, but a length of 0 would leave nothing to record.
      if (at < 0 || (arg == "--seconds" && at == 0))
        return fail(arg, "wants a number of seconds of show time, up to a day");
      (arg == "--seconds" ? options.stop : options.key) = at;
    } else {
      names.push_back(arg);
    }
  }
  if (names.size() != 2) return failusage("record", "PICTURE and OUTPUT");
  if (options.loop && (options.stop >= 0 || options.key >= 0))
    return fail("--loop", "is one whole dedication cycle: it takes no --seconds or --key");
  const std::string& picture = names[0];
  const std::string& output = names[1];
  std::string why, note, replaced;
  if (!isinputfile(picture, why)) return fail(picture, why);
  const Format format = formatof(output);
  if (format == Format::unknown)
    return fail(output, "unknown format: the output is .gif (an animated GIF), or .y4m or - (a YUV4MPEG2 stream)");

  // Set inside the callback and read after it, to decide whether the error names the picture or
  // the output.
  bool badpicture = false;
  const bool written = io::writeoutput(
      output,
      [&](std::FILE* out, std::string& reason) {
        // The writer is destroyed when the callback returns, so it does not outlive its use of
        // `out`.
        std::unique_ptr<record::Writer> writer;
        if (format == Format::gif) writer = std::make_unique<GifWriter>(out, options.loop);
        else writer = std::make_unique<Y4mWriter>(out);
        const record::Outcome outcome = record::record(picture, options, *writer, reason);
        badpicture = outcome == record::Outcome::badpicture;
        if (outcome != record::Outcome::recorded) return false;
        // A successful recording may still say why it ended early. That text moves to `note`,
        // leaving `reason` to carry failures only.
        note = std::exchange(reason, "");
        return true;
      },
      why, &replaced);
  tools::note(output, replaced);
  if (written) {
    if (!note.empty()) say(stderr, "af-zirud-picture: " + io::printable(picture) + ": " + note + "\n");
    return 0;
  }
  return fail(badpicture ? picture : outputname(output), why);
}

}  // namespace tools
