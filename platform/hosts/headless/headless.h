// A host without a window, for tests, tools and benchmarks: virtual time runs
// as fast as the CPU allows, keystrokes arrive at scripted machine times, and
// each frame the display would show can be captured with its time stamp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace platform {

class HeadlessHost final : public Host {
 public:
  struct Options {
    bool displayworks = true;
    std::string displayfailure = "no display in this test";
    int rows = text::defaultrows;
    std::uint8_t startattribute = text::lightgreyonblack;
    // What follows the program's end (a recording: the text screen for a
    // while, in virtual time).
    Aftershow aftershow{};
  };
  // A presented frame: 640x480 colour indices at a machine time.
  using FrameSink = std::function<void(nanoseconds when, const std::uint8_t* indices)>;

  HeadlessHost() : HeadlessHost(Options{}) {}
  explicit HeadlessHost(Options options) : options_(std::move(options)) {}

  // Script input: the keystroke enters the buffer at the first sync or keystroke
  // test at or after `when`.
  void press(nanoseconds when, Keystroke k);
  void pressbreak(nanoseconds when);
  // Frames are handed over whenever the screen changed since the last one, at
  // the retrace that follows the change; after the program, while the host
  // lingers, its text screen in the picture's place at each change.
  void onframe(FrameSink sink) { framesink_ = std::move(sink); }
  // Told of every sync (the clock has passed a retrace start) before any frame
  // is handed over; it may end the run by throwing. Frames handed over at a
  // sync were drawn after the sync before it, so a real display shows them
  // from the first scan after that one: the show draws as a retrace begins,
  // then pauses, and the host hears of the drawing when the pause ends.
  using SyncObserver = std::function<void(nanoseconds when)>;
  void onsync(SyncObserver observer) { syncobserver_ = std::move(observer); }
  // Told of every keystroke test (kbhit, getch), before input is delivered.
  // The first one comes when the show has painted its picture.
  using KeytestObserver = std::function<void(nanoseconds when)>;
  void onkeytest(KeytestObserver observer) { keytestobserver_ = std::move(observer); }
  // Ends the run at the host's next call from the machine (the sync under
  // way, a keystroke test, a wait) with a ProgramEnd of `status`, as a closed
  // window does: for what watches a run and has seen enough.
  void endrun(int status);
  bool ending() const { return ending_; }
  // When the run first tested for a keystroke (kbhit, getch); -1 until then.
  nanoseconds firstkeytest() const { return firstkeytest_; }
  bool displayopen() const { return displayopen_; }
  int displayopens() const { return opens_; }

  bool opendisplay(std::string& why) override;
  void closedisplay() override { displayopen_ = false; }
  void sync(Machine& machine) override;
  void poll(Machine& machine) override;
  void waitforkey(Machine& machine) override;
  ConsoleSink& terminal() override { return sink_; }
  int terminalrows() const override { return options_.rows; }
  std::uint8_t startattribute() const override { return options_.startattribute; }
  Aftershow aftershow() const override { return options_.aftershow; }
  // Virtual time runs on to the deadline, or to the next scripted key.
  void linger(Machine& machine, nanoseconds deadline, bool keyends) override;

 private:
  struct Event {
    nanoseconds when;
    Keystroke key;
    bool isbreak;
  };
  void schedule(Event e);
  void deliver(Machine& machine);
  void notekeytest(const Machine& machine);
  void checkending() const;
  void showtext(const Machine& machine, nanoseconds until);

  Options options_;
  std::vector<Event> script_;  // in time order
  std::size_t next_ = 0;
  FrameSink framesink_;
  SyncObserver syncobserver_;
  KeytestObserver keytestobserver_;
  bool ending_ = false;
  int endstatus_ = 0;
  nanoseconds firstkeytest_ = -1;
  ConsoleSink sink_;
  bool displayopen_ = false;
  int opens_ = 0;
};

}  // namespace platform
