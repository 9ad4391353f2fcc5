#include "platform/hosts/windows/win32host.h"

#include <ctime>
#include <vector>

#include "platform/hosts/stage/palette.h"
#include "platform/hosts/windows/win32screenshot.h"
#include "platform/hosts/windows/win32signals.h"
#include "platform/machine.h"

namespace platform {
namespace {
// A 32-bit DIB's pixel: blue, green, red, unused, from the lowest byte up.
std::uint32_t dibpixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}
}  // namespace

Win32Host::Win32Host(win32::ConsoleOutput& terminal, bool textinwindow)
    : StagedWindowHost(terminal, textinwindow), colours_(palette::pixels(dibpixel)) {}

bool Win32Host::openwindow(std::string& why) {
  // New pixels (opened, resized, full screen) are drawn at once, also inside
  // the loop Windows holds the program in while the user drags the edge.
  auto redraw = [this] {
    if (const auto drawn = canvas()) stage().redraw(*drawn);
  };
  return window_.open(redraw, why);
}

int Win32Host::pendingsignal() const { return win32::signals::pending(); }

std::optional<WindowStage::Canvas> Win32Host::canvas() {
  if (!window_.isopen() || window_.surface().pixels == nullptr) return std::nullopt;
  return WindowStage::Canvas{window_.surface(), window_.view(), colours_};
}

void Win32Host::savescreen() {
  std::vector<std::uint8_t> scratch;
  const std::uint8_t* screen = stage().shownscreen(scratch);
  if (screen == nullptr) return;
  // Started from Explorer the program has no standard error to read: the
  // window's title says it too.
  const std::string said = win32::screenshot::save(screen, vga::width, vga::height, std::time(nullptr));
  win32::writeerror(said + "\n");
  window_.say(said);
}

void Win32Host::takeinput(Keyboard& keyboard) {
  window_.pump();
  const win32::WindowInput input = window_.take();
  for (const Keystroke& key : input.keys) keyboard.press(key);
  if (input.brk) keyboard.pressbreak();
  if (input.closed) stage().closerequested();
  if (input.keypressed) stage().keypressed();
  if (input.printscreen) savescreen();
}

// Sleeps on the waitable timer until `deadline`, taking input as it comes.
void Win32Host::waituntil(steadyclock::time_point deadline, Keyboard& keyboard) {
  for (;;) {
    takeinput(keyboard);
    if (stage().woken()) return;
    const steadyclock::duration left = deadline - steadyclock::now();
    if (left <= steadyclock::duration::zero()) return;
    if (!window_.moving()) {
      timer_.waituntil(deadline, win32::signals::wakeevent());
      continue;
    }
    // Held (moved or sized), the move loop runs until its next tick; the
    // last stretch, shorter than a tick, is slept here, the loop's messages
    // waiting meanwhile, so that the deadline is kept to the timer's
    // precision and not the tick's.
    if (left >= win32::GdiWindow::movetick) {
      window_.awaittick();
    } else {
      timer_.waituntil(deadline, win32::signals::wakeevent(), false);
      if (steadyclock::now() >= deadline) return;
    }
  }
}

}  // namespace platform
