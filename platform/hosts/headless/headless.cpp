/*
 * Runs a machine through virtual time against a script of keystrokes and breaks kept in time
 * order, where next_ marks the first event not yet delivered. The machine's calls to sync, poll,
 * linger and waitforkey move due events into its keyboard, and waits advance the clock instead of
 * sleeping. A requested end is only recorded by endrun; checkending throws it later, from inside a
 * host call.
 */
#include "platform/hosts/headless/headless.h"

#include <algorithm>
#include <vector>

#include "io/failure.h"
#include "platform/bgi.h"
#include "platform/hosts/headless/headlessmachine.h"
#include "platform/machine.h"
#include "platform/textmode.h"
#include "platform/vga.h"

namespace platform {

void HeadlessMachine::entergraphics() {
  int driver = bgi::vgadriver, mode = bgi::vgahi;
  registerbgidriver(&egavgadriver);
  initgraph(&driver, &mode, "");
}

void HeadlessMachine::reset() {
  machine.clock.restart();
  machine.keyboard = Keyboard{};
  machine.console.restart();
  entergraphics();
}

void HeadlessHost::schedule(Event e) {
  // The search starts at next_, so events already delivered keep their places. Equal times stay in
  // the order they were scheduled: with 5 and 10 pending, another 5 goes between them.
  script_.insert(std::upper_bound(script_.begin() + static_cast<std::ptrdiff_t>(next_), script_.end(), e,
                                  [](const Event& a, const Event& b) { return a.when < b.when; }),
                 e);
}

void HeadlessHost::press(nanoseconds when, Keystroke k) { schedule({when, k, false}); }
void HeadlessHost::pressbreak(nanoseconds when) { schedule({when, {}, true}); }

bool HeadlessHost::opendisplay(std::string& why) {
  if (!options_.displayworks) return io::failwith(why, options_.displayfailure);
  displayopen_ = true;
  ++opens_;
  return true;
}

void HeadlessHost::deliver(Machine& machine) {
  const nanoseconds now = machine.clock.now();
  for (; next_ < script_.size() && script_[next_].when <= now; ++next_) {
    if (script_[next_].isbreak)
      machine.keyboard.pressbreak();
    else
      machine.keyboard.press(script_[next_].key);
  }
}

void HeadlessHost::endrun(int status) {
  // The first request wins; a later one cannot change the status.
  if (ending_) return;
  ending_ = true;
  endstatus_ = status;
}

void HeadlessHost::checkending() const {
  if (ending_) throw ProgramEnd{endstatus_};
}

void HeadlessHost::notekeytest(const Machine& machine) {
  if (firstkeytest_ < 0) firstkeytest_ = machine.clock.now();
  // The observer may call endrun, and the check after it then ends the run within this same test.
  if (keytestobserver_) keytestobserver_(machine.clock.now());
  checkending();
}

void HeadlessHost::sync(Machine& machine) {
  checkending();
  if (syncobserver_) syncobserver_(machine.clock.now());
  deliver(machine);
  if (displayopen_ && framesink_ && !machine.vga.changedrows().empty())
    framesink_(machine.clock.now(), machine.vga.scanout());
  // Catches an endrun made by the sync observer or the frame sink during this sync.
  checkending();
}

void HeadlessHost::poll(Machine& machine) {
  notekeytest(machine);
  deliver(machine);
}

void HeadlessHost::linger(Machine& machine, nanoseconds deadline, bool keyends) {
  nanoseconds until = deadline;
  // A negative deadline means none: with a key at 500, -1 gives 500, while a deadline of 300 stays
  // 300.
  if (keyends && next_ < script_.size()) until = until < 0 ? script_[next_].when : std::min(until, script_[next_].when);
  if (until < 0) return;  // nothing ends the wait: the run is over for a host without a viewer
  // Must come before the clock advances, since showtext takes its starting time from it.
  if (!displayopen_ && framesink_) showtext(machine, until);
  machine.clock.advanceto(until);
  deliver(machine);
}

// The text screen in the picture's place, as a window shows it, handed over
// each time it changes (the cursor's blink) until `until`.
void HeadlessHost::showtext(const Machine& machine, nanoseconds until) {
  std::vector<std::uint8_t> dots(textmode::width * textmode::height), screen(vga::width * vga::height);
  const nanoseconds modeset = machine.clock.now();
  for (nanoseconds elapsed = 0; modeset + elapsed < until; elapsed = textmode::nextchange(elapsed)) {
    textmode::draw(machine.console, elapsed, dots.data());
    textmode::at640x480(dots.data(), screen.data());
    framesink_(modeset + elapsed, screen.data());
  }
}

void HeadlessHost::waitforkey(Machine& machine) {
  notekeytest(machine);
  // Nobody is left to type: the run ends as if the window had been closed.
  if (next_ >= script_.size()) throw ProgramEnd{status::interrupted};
  // Reaching the event's own time guarantees that deliver hands over at least that one.
  machine.clock.advanceto(script_[next_].when);
  deliver(machine);
}

}  // namespace platform
