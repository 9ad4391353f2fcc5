// Recording the show: its own stages run on a headless machine in virtual
// time, and the screen as the display showed it is handed to a writer, frame
// by frame of the VGA's 640x480 timing (59.94 Hz).
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace tools::record {

using platform::nanoseconds;

// The dedication steps every 100 ms plus the wait for the next retrace: six
// display frames (100.1 ms); 76 steps slide it in, 187 drop its characters.
constexpr std::int64_t framesperstep = 6;
constexpr std::int64_t cyclesteps = 263;
// After the key the credits stand on the text screen this long.
constexpr nanoseconds textscreentime = 3 * platform::second;

// What a recording takes at the most, each bound named once with its reason.
struct Limits {
  // Without --seconds a recording ends at the latest this long after its
  // start (or the key), so that a picture that never stops painting (a FIFO,
  // /dev/zero) still makes a finite recording.
  nanoseconds longestrun = 60 * platform::second;
  // The longest --seconds or --key: a day of show time, about 5.2 million
  // display frames, still a count that every writer's frame numbers hold.
  nanoseconds longestasked = 24 * 60 * 60 * platform::second;
  // How far a picture that comes slowly (a FIFO) may fall behind before the
  // show goes on without it: enough for a writer that starts a moment late,
  // short against any recording.
  nanoseconds slack = 1 * platform::second;
};
inline constexpr Limits limits{};

struct Options {
  bool loop = false;     // one dedication cycle over the finished picture, to loop
  nanoseconds stop = -1; // show time at which the recording ends, any number of cycles in; -1: the default length
  nanoseconds key = -1;  // show time at which a key is pressed; -1: none
};

// Where the frames go. Frames are counted from the recording's first;
// frame n starts framestart(n) after it.
class Writer {
 public:
  virtual ~Writer() = default;
  // The screen, 640x480 colour indices, shown from frame `frame` until the
  // next call; frames only grow.
  virtual bool show(std::int64_t frame, const std::uint8_t* indices, std::string& why) = 0;
  // The recording is `frames` frames long.
  virtual bool finish(std::int64_t frames, std::string& why) = 0;
};

// When display frame n begins: its first visible dot, n x 800 x 525 dots of
// the 25.175 MHz clock in.
nanoseconds framestart(std::int64_t frame);

enum class Outcome { recorded, badpicture, writerfailed };
// Runs the show on `picture` and hands `writer` the screen whenever the
// display's picture changes; on failure `why` says what went wrong. A
// recording made while the picture was still being read (a FIFO whose writer
// fell silent, an endless file) is recorded all the same, `why` then saying
// why it ended there; otherwise `why` is left empty.
Outcome record(const std::string& picture, const Options& options, Writer& writer, std::string& why);

}  // namespace tools::record
