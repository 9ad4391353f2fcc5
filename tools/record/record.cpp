#include "tools/record/record.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "io/failure.h"
#include "platform/hosts/headless/headless.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "show/show.h"
#include "tools/picture/countedstream.h"
#include "tools/picture/probe.h"
#include "tools/record/recordstream.h"

namespace tools::record {
namespace {
using namespace platform;

constexpr int screenpixels = vga::width * vga::height;
constexpr Keystroke spacebar{' ', 0x39};

// The first display frame whose scan starts after time t (t >= 0): what is
// drawn during a frame's scan or its retrace shows whole in the next one.
std::int64_t scanafter(nanoseconds t) { return dotsat(t) / display::dotsperframe + 1; }
// The first display frame that starts at or after time t.
std::int64_t firstframefrom(nanoseconds t) { return t <= 0 ? 0 : scanafter(t - 1); }

class Recording {
 public:
  Recording(const Options& options, Writer& writer) : options_(options), writer_(writer) {}
  Outcome run(const std::string& picture, std::string& why);

 private:
  void synced(nanoseconds now);
  bool idle();
  void framed(nanoseconds when, const std::uint8_t* indices);
  void textframed(nanoseconds when, const std::uint8_t* indices);
  std::string endnote(bool painting) const;
  bool writeframe(std::int64_t frame, const std::uint8_t* indices);
  void stoprun();
  std::int64_t dedicationstart() const;
  std::int64_t first() const { return options_.loop ? dedicationstart() : 0; }
  std::int64_t end() const;

  const Options& options_;
  Writer& writer_;
  // After the show, its host keeps the text screen in view for a while.
  struct {
    HeadlessHost host{HeadlessHost::Options{.aftershow = {Aftershow::Until::time, textscreentime}}};
    Machine machine{host};
  } pc_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  nanoseconds lastsync_ = -1;
  std::int64_t shownfrom_ = 0;  // where the frame being handed over starts to show
  std::int64_t handed_ = -1;    // the last frame handed to the writer
  std::int64_t textstart_ = -1;
  bool ending_ = false;  // the recording is complete; a key is ending the show
  bool starved_ = false;  // it became complete while waiting for the picture
  bool stopped_ = false;  // the recording is complete; the host is ending the run (stoprun)
  bool failed_ = false;
  std::string why_;
  std::uint64_t pictureread_ = 0;  // bytes the show has read of the picture
  std::string format_;  // what the picture is instead, when it is an image or art
};

// The show tests the keyboard first when the picture is painted, then waits
// for a retrace and draws the first step: the scan after that shows it.
std::int64_t Recording::dedicationstart() const {
  const nanoseconds keytest = pc_.host.firstkeytest();
  if (keytest < 0) return -1;
  return scanafter(invretrace(keytest) ? keytest : nextvretrace(keytest));
}

// --seconds is the length, however many cycles of the dedication it holds;
// without it, a recording without a key is one cycle.
std::int64_t Recording::end() const {
  std::int64_t end = options_.stop >= 0 ? firstframefrom(options_.stop)
                                         : firstframefrom(std::max<nanoseconds>(options_.key, 0) + limits.longestrun);
  const std::int64_t start = dedicationstart();
  if (options_.key < 0 && options_.stop < 0 && start >= 0) end = std::min(end, start + cyclesteps * framesperstep);
  if (textstart_ >= 0) end = std::min(end, textstart_ + firstframefrom(textscreentime));
  return end;
}

void Recording::synced(nanoseconds now) {
  if (!pc_.host.displayopen()) return;  // the show is over; its host shows the text screen
  // The show has gone on from a picture it was no longer given.
  if (starved_) return stoprun();
  if (!ending_ && lastsync_ >= 0 && scanafter(lastsync_) >= end()) {
    // Nothing from here on shows before the end. While the dedication runs, a
    // key ends the show so that it closes the picture file and reports how
    // reading it went; the painting reads no keys and is cut short.
    if (pc_.machine.files.anyopen() || pc_.host.firstkeytest() < 0) return stoprun();
    pc_.host.press(now, spacebar);
    ending_ = true;
  }
  shownfrom_ = lastsync_ < 0 ? 0 : scanafter(lastsync_);
  lastsync_ = now;
}

// The host ends the run at once: frames from here on would not show.
void Recording::stoprun() {
  stopped_ = true;
  pc_.host.endrun(0);
}

// The picture has nothing to read yet. The show's clock, far ahead of the
// real one while the picture comes as fast as it is read, waits for it up to
// limits.slack behind real time, then goes on in step with it; once the recording
// is complete the stream gives up. The run's end, which the host raises at
// its next call from the machine, is caught here, not thrown through the C
// library's reading; the host raises it again at the show's next call.
bool Recording::idle() {
  const nanoseconds real =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started_).count();
  const nanoseconds behind = real - limits.slack - pc_.machine.clock.now();
  try {
    if (behind > 0) pc_.machine.clock.advance(behind);
  } catch (const ProgramEnd&) {
    starved_ = true;
  }
  return !starved_;
}

// Why a recording ended while the picture was still being read, where it
// is not what was asked for.
std::string Recording::endnote(bool painting) const {
  char length[32];
  std::snprintf(length, sizeof length, "%.2f s", static_cast<double>(framestart(end() - first())) / second);
  if (starved_) return std::string("no more of the picture came; the recording ended at its length, ") + length;
  // Cut at the length asked for, the painting is no news; cut at the default
  // length, it is a picture that never ends.
  if (painting && options_.stop < 0)
    return std::string("the picture was still coming in when the recording ended at its longest, ") + length;
  return "";
}

void Recording::framed(nanoseconds when, const std::uint8_t* indices) {
  if (!pc_.host.displayopen()) return textframed(when, indices);
  if (ending_ || stopped_ || failed_) return;
  const std::int64_t start = first();
  if (start < 0 || shownfrom_ < start || shownfrom_ >= end()) return;
  if (!writeframe(shownfrom_, indices)) stoprun();
}

// The text screen after the show, handed over by the host each time it
// changes: it shows from the first scan after the mode set, then from the
// first frame at or after each change.
void Recording::textframed(nanoseconds when, const std::uint8_t* indices) {
  if (ending_ || stopped_ || failed_) return;
  const std::int64_t frame = textstart_ < 0 ? textstart_ = scanafter(when) : std::max(handed_ + 1, firstframefrom(when));
  if (frame < end()) writeframe(frame, indices);
}

// Hands `frame` to the writer; the display is black from the mode set until
// the first frame is drawn. A picture the show has closed without a byte
// read makes no recording (the run then fails it): not a frame goes out, not
// even to a pipe.
bool Recording::writeframe(std::int64_t frame, const std::uint8_t* indices) {
  if (pictureread_ == 0 && !pc_.machine.files.anyopen()) {
    stoprun();
    return false;
  }
  if (handed_ < 0 && frame > first()) {
    const std::vector<std::uint8_t> black(screenpixels, 0);
    if (!writeframe(first(), black.data())) return false;
  }
  if (!writer_.show(frame - first(), indices, why_)) {
    failed_ = true;
    return false;
  }
  handed_ = frame;
  return true;
}

// `outcome`, with `why` saying what went wrong (io/failure.h).
Outcome told(Outcome outcome, std::string& why, std::string reason) {
  io::failwith(why, std::move(reason));
  return outcome;
}

// Leaving graphics sets the text mode and the credits stand there, under the
// cursor, which blinks from that moment on.
Outcome Recording::run(const std::string& picture, std::string& why) {
  // Opened here first, for a clear error before any output, and handed to the
  // show when it opens its file.
  std::FILE* stream = openstream(picture.c_str(), [this] { return idle(); });
  if (stream != nullptr) stream = countedstream(stream, pictureread_, format_);
  if (stream == nullptr)
    return told(Outcome::badpicture, why, format_.empty() ? std::strerror(errno) : notapicture(format_));
  pc_.host.onsync([this](nanoseconds now) { synced(now); });
  pc_.host.onframe([this](nanoseconds when, const std::uint8_t* indices) { framed(when, indices); });
  if (options_.key >= 0) pc_.host.press(options_.key, spacebar);
  pc_.machine.files.place(picturename, streamsource(stream));
  int status = platform::run(pc_.machine, runshow);
  // Cut short while painting: the picture is still open.
  const bool painting = pc_.machine.files.anyopen();
  if (!pc_.machine.files.closeleftopen() && !starved_) status = 1;
  if (stopped_ && status != 1) status = 0;
  if (!format_.empty()) return told(Outcome::badpicture, why, notapicture(format_));
  if (failed_) return told(Outcome::writerfailed, why, why_);
  if (status != 0) return told(Outcome::badpicture, why, "the show could not read it to its end");
  if (pictureread_ == 0) return told(Outcome::badpicture, why, nothingin(picture.c_str()));
  if (options_.loop && (dedicationstart() < 0 || starved_))
    return told(Outcome::badpicture, why, "still painting after 60 s of show time: no dedication to loop");
  const std::int64_t frames = end() - first();
  if (handed_ < 0 && frames > 0) {
    const std::vector<std::uint8_t> black(screenpixels, 0);
    if (!writeframe(first(), black.data())) return told(Outcome::writerfailed, why, why_);
  }
  if (!writer_.finish(frames, why)) return Outcome::writerfailed;
  // Not a failure: why the recording ended where it did, if that was not as asked.
  why = endnote(painting);
  return Outcome::recorded;
}
}  // namespace

nanoseconds framestart(std::int64_t frame) { return timeofdot(frame * display::dotsperframe); }

Outcome record(const std::string& picture, const Options& options, Writer& writer, std::string& why) {
  return Recording(options, writer).run(picture, why);
}

}  // namespace tools::record
