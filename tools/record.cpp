#include "tools/record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/hosts/headless.h"
#include "platform/hosts/hostfiles.h"
#include "platform/machine.h"
#include "platform/textmode.h"
#include "platform/vga.h"
#include "show/show.h"

namespace tools::record {
namespace {
using namespace platform;

constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();
constexpr int screenpixels = vga::width * vga::height;
constexpr Keystroke spacebar{' ', 0x39};

// The first display frame whose scan starts after time t (t >= 0): what is
// drawn during a frame's scan or its retrace shows whole in the next one.
std::int64_t scanafter(nanoseconds t) { return dotsat(t) / display::dotsperframe + 1; }
// The first display frame that starts at or after time t.
std::int64_t firstframefrom(nanoseconds t) { return t <= 0 ? 0 : scanafter(t - 1); }

// The picture file, held open while the show runs: opened here first for a
// clear error before any output, and kept open so that a FIFO's writer is
// never left without a reader between this open and the show's own.
class PictureCheck {
 public:
  explicit PictureCheck(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    struct stat status{};
    if (fd_ < 0) error_ = errno;
    else if (::fstat(fd_, &status) != 0) error_ = errno;
    else if (S_ISDIR(status.st_mode)) error_ = EISDIR;
  }
  ~PictureCheck() {
    if (fd_ >= 0) ::close(fd_);  // read-only and never read: nothing to lose
  }
  PictureCheck(const PictureCheck&) = delete;
  PictureCheck& operator=(const PictureCheck&) = delete;
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

class Recording {
 public:
  Recording(const Options& options, Writer& writer) : options_(options), writer_(writer) {}
  Outcome run(const std::string& picture, std::string& why);

 private:
  void synced(nanoseconds now);
  void framed(const std::uint8_t* indices);
  bool hand(std::int64_t frame, const std::uint8_t* indices);
  bool textscreen();
  void complete();
  std::int64_t dedicationstart() const;
  std::int64_t first() const { return options_.loop ? dedicationstart() : 0; }
  std::int64_t end() const;

  const Options& options_;
  Writer& writer_;
  struct {
    HeadlessHost host;
    Machine machine{host};
  } pc_;
  nanoseconds lastsync_ = -1;
  std::int64_t shownfrom_ = 0;  // where the frame being handed over starts to show
  std::int64_t handed_ = -1;    // the last frame handed to the writer
  std::int64_t textstart_ = -1;
  bool ending_ = false;  // the recording is complete; a key is ending the show
  bool complete_ = false;  // the recording is complete; the host is ending the run
  bool failed_ = false;
  std::string why_;
};

// The show tests the keyboard first when the picture is painted, then waits
// for a retrace and draws the first step: the scan after that shows it.
std::int64_t Recording::dedicationstart() const {
  const nanoseconds keytest = pc_.host.firstkeytest();
  if (keytest < 0) return -1;
  return scanafter(invretrace(keytest) ? keytest : nextvretrace(keytest));
}

std::int64_t Recording::end() const {
  std::int64_t end = options_.stop >= 0 ? firstframefrom(options_.stop)
                                         : firstframefrom(std::max<nanoseconds>(options_.key, 0) + longestrun);
  const std::int64_t start = dedicationstart();
  if (options_.key < 0 && start >= 0) end = std::min(end, start + cyclesteps * framesperstep);
  if (textstart_ >= 0) end = std::min(end, textstart_ + firstframefrom(textscreentime));
  return end;
}

void Recording::synced(nanoseconds now) {
  if (!ending_ && lastsync_ >= 0 && scanafter(lastsync_) >= end()) {
    // Nothing from here on shows before the end. While the dedication runs, a
    // key ends the show so that it closes the picture file and reports how
    // reading it went; the painting reads no keys and is cut short.
    if (pc_.host.firstkeytest() < 0) return complete();
    pc_.host.press(now, spacebar);
    ending_ = true;
  }
  shownfrom_ = lastsync_ < 0 ? 0 : scanafter(lastsync_);
  lastsync_ = now;
}

// The host ends the run at once: frames from here on would not show.
void Recording::complete() {
  complete_ = true;
  pc_.host.endrun(0);
}

void Recording::framed(const std::uint8_t* indices) {
  if (ending_ || complete_ || failed_) return;
  const std::int64_t start = first();
  if (start < 0 || shownfrom_ < start || shownfrom_ >= end()) return;
  if (!hand(shownfrom_, indices)) complete();
}

// The display is black from the mode set until the first frame is drawn.
bool Recording::hand(std::int64_t frame, const std::uint8_t* indices) {
  if (handed_ < 0 && frame > first()) {
    const std::vector<std::uint8_t> black(screenpixels, 0);
    if (!hand(first(), black.data())) return false;
  }
  if (!writer_.show(frame - first(), indices, why_)) {
    failed_ = true;
    return false;
  }
  handed_ = frame;
  return true;
}

// Leaving graphics sets the text mode and the credits stand there, under the
// cursor, which blinks from that moment on.
bool Recording::textscreen() {
  const nanoseconds modeset = pc_.machine.clock.now();
  textstart_ = scanafter(modeset);
  std::vector<std::uint8_t> text(textmode::width * textmode::height), screen(screenpixels);
  for (std::int64_t frame = textstart_; frame < end();) {
    const nanoseconds elapsed = framestart(frame) - modeset;
    textmode::draw(pc_.machine.console, elapsed, text.data());
    textmode::at640x480(text.data(), screen.data());
    if (!hand(frame, screen.data())) return false;
    frame = std::max(frame + 1, firstframefrom(modeset + textmode::nextchange(elapsed)));
  }
  return true;
}

Outcome Recording::run(const std::string& picture, std::string& why) {
  const PictureCheck check(picture);
  if (check.error()) {
    why = std::strerror(check.error());
    return Outcome::badpicture;
  }
  pc_.host.onsync([this](nanoseconds now) { synced(now); });
  pc_.host.onframe([this](nanoseconds, const std::uint8_t* indices) { framed(indices); });
  if (options_.key >= 0) pc_.host.press(options_.key, spacebar);
  pc_.machine.files.place(picturename, hostfiles::pathsource(picture));
  int status = platform::run(pc_.machine, runshow);
  if (complete_) status = 0;
  if (!pc_.machine.files.closeleftopen()) status = 1;  // cut short while painting
  if (failed_) {
    why = why_;
    return Outcome::writerfailed;
  }
  if (status != 0) {
    why = "the show could not read it to its end";
    return Outcome::badpicture;
  }
  if (options_.loop && dedicationstart() < 0) {
    why = "still painting after 60 s of show time: no dedication to loop";
    return Outcome::badpicture;
  }
  if (!complete_ && !ending_ && !textscreen()) {
    why = why_;
    return Outcome::writerfailed;
  }
  const std::int64_t frames = end() - first();
  if (handed_ < 0 && frames > 0) {
    const std::vector<std::uint8_t> black(screenpixels, 0);
    if (!hand(first(), black.data())) {
      why = why_;
      return Outcome::writerfailed;
    }
  }
  return writer_.finish(frames, why) ? Outcome::recorded : Outcome::writerfailed;
}
}  // namespace

nanoseconds framestart(std::int64_t frame) { return timeofdot(frame * display::dotsperframe); }

Outcome record(const std::string& picture, const Options& options, Writer& writer, std::string& why) {
  return Recording(options, writer).run(picture, why);
}

}  // namespace tools::record
