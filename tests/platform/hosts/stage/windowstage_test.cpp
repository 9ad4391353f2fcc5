// The loop both window hosts share, on a window of plain memory whose waits
// return at once: what is drawn and shown, when the run ends, and how long
// the text screen stays after it.
#include "platform/hosts/stage/windowstage.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/machine.h"
#include "platform/textmode.h"

namespace {
using namespace platform;

// A window a little larger than the screen, which sits in it at scale 1
// with a 10-pixel border, that records what it is asked to show; each
// wait runs the next of `onwait` (then nothing) instead of sleeping.
class MemoryWindow final : public Host, public WindowStage::Display {
 public:
  static constexpr int width = vga::width + 20, height = vga::height + 20, border = 10;
  MemoryWindow() : pixels_(static_cast<std::size_t>(width) * height, 0xDEADBEEF) {}

  WindowStage stage{*this};
  std::vector<Rect> shown;
  int waits = 0;
  int signal = 0;
  bool hascanvas = true;
  std::vector<std::function<void()>> onwait;

  std::optional<WindowStage::Canvas> canvas() override {
    if (!hascanvas) return std::nullopt;
    Colours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<std::uint32_t>(i);
    return WindowStage::Canvas{{pixels_.data(), width, width, height}, {1, border, border}, colours};
  }
  void show(Rect box) override { shown.push_back(box); }
  void waituntil(std::chrono::steady_clock::time_point, Keyboard&) override {
    if (static_cast<std::size_t>(waits) < onwait.size()) onwait[static_cast<std::size_t>(waits)]();
    ++waits;
  }
  int pendingsignal() const override { return signal; }

  bool opendisplay(std::string&) override { return true; }
  void closedisplay() override {}
  void sync(Machine& machine) override { stage.sync(machine); }
  void poll(Machine&) override {}
  void waitforkey(Machine&) override {}
  ConsoleSink& terminal() override { return sink_; }
  int terminalrows() const override { return 25; }
  std::uint8_t startattribute() const override { return 7; }

  // The pixel at screen position x, y.
  std::uint32_t at(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y + border) * width + x + border];
  }

 private:
  std::vector<std::uint32_t> pixels_;
  ConsoleSink sink_;
};

constexpr Rect whole{0, 0, MemoryWindow::width, MemoryWindow::height};

// Eight white pixels at the start of `row` (all four planes written).
void paintrow(Machine& machine, int row) { machine.vga.write(static_cast<std::uint16_t>(row * vga::width / 8), 0xFF); }

TEST(WindowStage, PresentsTheWholeWindowFirstThenOnlyTheRowsThatChanged) {
  MemoryWindow window;
  Machine machine(window);
  window.stage.graphics();
  window.stage.sync(machine);
  paintrow(machine, 10);
  window.stage.sync(machine);
  window.stage.sync(machine);  // nothing new: nothing shown
  ASSERT_EQ(window.shown.size(), 2u);
  EXPECT_EQ(window.shown[0], whole);
  EXPECT_EQ(window.shown[1], (Rect{MemoryWindow::border, MemoryWindow::border + 10, vga::width, 1}));
  EXPECT_EQ(window.at(0, 10), 15u);
  EXPECT_EQ(window.at(8, 10), 0u);
  EXPECT_EQ(window.at(-1, 10), 0u);  // the border, drawn with the first present
  EXPECT_EQ(window.waits, 3);
}

TEST(WindowStage, ARepaintAskedForDuringTheWaitIsDrawnBeforeTheWaitEnds) {
  MemoryWindow window;
  Machine machine(window);
  window.stage.graphics();
  window.stage.sync(machine);
  window.onwait = {[] {}, [&] { window.stage.repaint(); }};
  window.stage.sync(machine);
  ASSERT_EQ(window.shown.size(), 2u);
  EXPECT_EQ(window.shown[1], whole);
  EXPECT_EQ(window.waits, 3);  // woken for the repaint, then the rest of the wait
}

TEST(WindowStage, ARepaintWithNowhereToDrawWaitsForTheNextPresent) {
  MemoryWindow window;
  Machine machine(window);
  window.stage.graphics();
  window.hascanvas = false;
  window.stage.sync(machine);
  EXPECT_TRUE(window.shown.empty());
  EXPECT_EQ(window.waits, 1);
  window.hascanvas = true;
  window.stage.sync(machine);
  ASSERT_EQ(window.shown.size(), 1u);
  EXPECT_EQ(window.shown[0], whole);
}

TEST(WindowStage, AClosedWindowOrASignalEndsTheRun) {
  struct Case {
    const char* name;
    std::function<void(MemoryWindow&)> end;
    int status;
  };
  const Case cases[] = {
      {"closed", [](MemoryWindow& w) { w.stage.closerequested(); }, status::interrupted},
      {"SIGTERM", [](MemoryWindow& w) { w.signal = 15; }, status::signalbase + 15},
  };
  for (const Case& c : cases) {
    MemoryWindow window;
    Machine machine(window);
    window.stage.graphics();
    window.onwait = {[&] { c.end(window); }};
    try {
      window.stage.sync(machine);
      ADD_FAILURE() << c.name << ": the run went on";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, c.status) << c.name;
    }
  }
}

TEST(WindowStage, TheTextScreenStaysAfterTheRunUntilAKey) {
  MemoryWindow window;
  Machine machine(window);
  window.stage.graphics();
  window.stage.sync(machine);
  EXPECT_EQ(window.stage.aftershow().until, Aftershow::Until::gone);
  window.stage.text();
  EXPECT_EQ(window.stage.aftershow().until, Aftershow::Until::key);
  // Two blinks go by, then a key.
  window.onwait = {[] {}, [] {}, [&] { window.stage.keypressed(); }};
  window.stage.linger(machine);
  EXPECT_EQ(window.waits, 3);
  ASSERT_GE(window.shown.size(), 2u);
  EXPECT_EQ(window.shown[1], whole);  // the text mode set: all of it drawn
}

// Keys the run itself took (on graphics, or read on the text screen) are not
// the reader's key after it.
TEST(WindowStage, KeysBeforeTheRunEndedDoNotEndTheTextScreen) {
  MemoryWindow window;
  Machine machine(window);
  window.stage.graphics();
  window.stage.keypressed();
  window.stage.text();
  window.stage.keypressed();
  window.onwait = {[] {}, [&] { window.stage.closerequested(); }};
  window.stage.linger(machine);
  EXPECT_EQ(window.waits, 2);  // it was the close that ended it
}

TEST(WindowStage, PrintScreenTakesTheScreenShown) {
  MemoryWindow window;
  Machine machine(window);
  std::vector<std::uint8_t> scratch;
  window.stage.graphics();
  EXPECT_EQ(window.stage.shownscreen(scratch), nullptr);  // nothing presented yet
  paintrow(machine, 3);
  window.stage.sync(machine);
  const std::uint8_t* graphics = window.stage.shownscreen(scratch);
  ASSERT_NE(graphics, nullptr);
  EXPECT_EQ(graphics[3 * vga::width], 15);
  window.stage.text();
  window.stage.sync(machine);
  const std::uint8_t* text = window.stage.shownscreen(scratch);
  EXPECT_EQ(text, scratch.data());
  window.stage.closed();
  EXPECT_EQ(window.stage.shownscreen(scratch), nullptr);
}

}  // namespace
