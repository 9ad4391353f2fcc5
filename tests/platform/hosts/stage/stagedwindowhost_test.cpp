// The host both window hosts are, on a window of plain memory whose waits
// return at once: when its window opens and closes, what a keystroke test
// and a failed open end the run with, and how long the text screen stays.
#include "platform/hosts/stage/stagedwindowhost.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace {
using namespace platform;

// A terminal of 43 rows that notes when its text was finished.
class NotedTerminal final : public ConsoleSink {
 public:
  int rows() const override { return 43; }
  void finish() override { ++finishes; }
  int finishes = 0;
};

// The window is a block of memory as large as the screen; each wait runs the
// next of `onwait` (then nothing) instead of sleeping, and each keystroke
// test the next of `oninput`.
class MemoryHost final : public StagedWindowHost {
 public:
  MemoryHost(NotedTerminal& terminal, bool textinwindow)
      : StagedWindowHost(terminal, textinwindow),
        terminal_(terminal),
        pixels_(static_cast<std::size_t>(vga::width) * vga::height) {}

  bool opens = true;
  std::string refusal = "no window today";
  int openings = 0, closings = 0, waits = 0, finishedatfirstwait = -1;
  int signal = 0;
  std::vector<std::function<void(WindowStage&)>> onwait, oninput;
  using StagedWindowHost::stage;

 private:
  bool windowopen() const override { return open_; }
  bool openwindow(std::string& why) override {
    ++openings;
    if (!opens) why = refusal;
    return open_ = opens;
  }
  void closewindow() override {
    ++closings;
    open_ = false;
  }
  void takeinput(Keyboard&) override { next(oninput, inputs_); }
  std::optional<WindowStage::Canvas> canvas() override {
    if (!open_) return std::nullopt;
    return WindowStage::Canvas{{pixels_.data(), vga::width, vga::width, vga::height}, {1, 0, 0}, Colours{}};
  }
  void show(Rect) override {}
  void waituntil(std::chrono::steady_clock::time_point, Keyboard&) override {
    if (waits == 0) finishedatfirstwait = terminal_.finishes;
    next(onwait, waits);
  }
  int pendingsignal() const override { return signal; }

  void next(std::vector<std::function<void(WindowStage&)>>& script, int& count) {
    if (static_cast<std::size_t>(count) < script.size()) script[static_cast<std::size_t>(count)](stage());
    ++count;
  }

  NotedTerminal& terminal_;
  bool open_ = false;
  int inputs_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// The ProgramEnd status `action` ended with; -1 when it ended none.
int endedwith(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return -1;
}

// Graphics set up and left: true when the display opened.
bool graphicsthentext(MemoryHost& host) {
  std::string why;
  if (!host.opendisplay(why)) return false;
  host.closedisplay();
  return true;
}

TEST(StagedWindowHost, LeavingGraphicsClosesTheWindowOrKeepsItForTheTextScreen) {
  for (const bool textinwindow : {false, true}) {
    NotedTerminal terminal;
    MemoryHost host(terminal, textinwindow);
    Machine machine(host);
    ASSERT_TRUE(graphicsthentext(host));
    EXPECT_EQ(host.closings, textinwindow ? 0 : 1) << textinwindow;
    EXPECT_EQ(host.aftershow().until, textinwindow ? Aftershow::Until::key : Aftershow::Until::gone) << textinwindow;
    // Graphics again: in the window the text screen is in, or in a new one.
    std::string why;
    ASSERT_TRUE(host.opendisplay(why));
    EXPECT_EQ(host.openings, textinwindow ? 1 : 2) << textinwindow;
    EXPECT_EQ(host.aftershow().until, Aftershow::Until::gone) << textinwindow;
  }
}

TEST(StagedWindowHost, TheTerminalGivesTheConsoleItsRowsAndTheTextStartsLightGrey) {
  NotedTerminal terminal;
  MemoryHost host(terminal, false);
  Machine machine(host);
  EXPECT_EQ(&host.terminal(), &terminal);
  EXPECT_EQ(machine.console.rows(), 43);
  EXPECT_EQ(host.startattribute(), text::lightgreyonblack);
}

// A window that cannot open is a graphics error, unless a signal came
// meanwhile (and may be why): then the run ends as that signal.
TEST(StagedWindowHost, AWindowThatCannotOpenSaysWhyUnlessASignalCame) {
  for (const int signal : {0, 15}) {
    NotedTerminal terminal;
    MemoryHost host(terminal, false);
    Machine machine(host);
    host.opens = false;
    host.signal = signal;
    std::string why;
    bool opened = true;
    const int status = endedwith([&] { opened = host.opendisplay(why); });
    if (signal == 0) {
      EXPECT_EQ(status, -1);
      EXPECT_FALSE(opened);
      EXPECT_EQ(why, "no window today");
    } else {
      EXPECT_EQ(status, status::signalbase + signal);
    }
  }
}

TEST(StagedWindowHost, AKeystrokeTestTakesTheWindowsInputAndEndsTheRunOnACloseOrASignal) {
  struct Case {
    const char* name;
    std::function<void(MemoryHost&, WindowStage&)> input;
    int status;
  };
  const Case cases[] = {
      {"nothing", [](MemoryHost&, WindowStage&) {}, -1},
      {"a close", [](MemoryHost&, WindowStage& stage) { stage.closerequested(); }, status::interrupted},
      {"SIGHUP", [](MemoryHost& host, WindowStage&) { host.signal = 1; }, status::signalbase + 1},
  };
  for (const Case& c : cases) {
    NotedTerminal terminal;
    MemoryHost host(terminal, false);
    Machine machine(host);
    host.oninput = {[&](WindowStage& stage) { c.input(host, stage); }};
    EXPECT_EQ(endedwith([&] { host.poll(machine); }), c.status) << c.name;
  }
}

// After the run: the terminal's text is out before the wait; the text screen
// stays until a close, a key where keys end it, or the deadline.
TEST(StagedWindowHost, TheTextScreenStaysUntilACloseAKeyOrTheDeadline) {
  struct Case {
    const char* name;
    nanoseconds deadline;  // from the run's end; -1: none
    bool keyends;
    int waits;
  };
  const Case cases[] = {
      {"until a key: the first key", -1, true, 2},
      {"keys do not end it: the close does", -1, false, 4},
      {"a deadline already reached: no wait", 0, true, 0},
      {"a deadline far off: the key comes first", 60 * second, true, 2},
  };
  for (const Case& c : cases) {
    NotedTerminal terminal;
    MemoryHost host(terminal, true);
    Machine machine(host);
    ASSERT_TRUE(graphicsthentext(host));
    auto key = [](WindowStage& stage) { stage.keypressed(); };
    host.onwait = {[](WindowStage&) {}, key, key, [](WindowStage& stage) { stage.closerequested(); }};
    const nanoseconds deadline = c.deadline < 0 ? -1 : machine.clock.now() + c.deadline;
    host.linger(machine, deadline, c.keyends);
    EXPECT_EQ(host.waits, c.waits) << c.name;
    EXPECT_EQ(terminal.finishes, 1) << c.name;
    if (c.waits > 0) EXPECT_EQ(host.finishedatfirstwait, 1) << c.name << ": the text was out before the wait";
  }
}

TEST(StagedWindowHost, ASignalWhileTheTextScreenStaysEndsTheRun) {
  NotedTerminal terminal;
  MemoryHost host(terminal, true);
  Machine machine(host);
  ASSERT_TRUE(graphicsthentext(host));
  host.onwait = {[&](WindowStage&) { host.signal = 15; }};
  EXPECT_EQ(endedwith([&] { host.linger(machine, -1, true); }), status::signalbase + 15);
}

}  // namespace
