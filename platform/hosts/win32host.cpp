#include "platform/hosts/win32host.h"

#include <ctime>
#include <vector>

#include "platform/hosts/win32screenshot.h"
#include "platform/hosts/win32signals.h"
#include "platform/machine.h"
#include "platform/textmode.h"

namespace platform {
namespace {
// Longer behind than this (a suspended machine, a window dragged: Windows
// holds the program in its own loop meanwhile) and the host takes up time
// from now instead of rushing through the frames it missed.
constexpr auto stalllimit = std::chrono::milliseconds(100);
}  // namespace

bool Win32Host::opendisplay(std::string& why) {
  based_ = false;
  repaint_ = true;
  if (window_.isopen()) {  // graphics again, in the window the text screen is in
    showingtext_ = false;
    return true;
  }
  if (window_.open(why)) return true;
  checksignal();
  return false;
}

void Win32Host::closedisplay() {
  if (!window_.isopen()) return;
  if (!textinwindow_) {
    window_.close();
    shown_ = nullptr;
    return;
  }
  // The same window goes over to the text mode: the cursor's and blinking
  // characters' phases count from now.
  showingtext_ = true;
  textsince_ = steadyclock::now();
  textscreen_ = {};
  repaint_ = true;
}

void Win32Host::checksignal() const {
  if (const int status = win32::signals::pending()) throw ProgramEnd{status};
}

void Win32Host::checkending() const {
  checksignal();
  if (closed_) throw ProgramEnd{status::interrupted};
}

void Win32Host::savescreen() const {
  std::vector<std::uint8_t> text;
  const std::uint8_t* screen = shown_;
  if (showingtext_ && textscreen_.dots() != nullptr) {
    // The text screen as it stands on the tube, in the graphics' 640x480.
    text.resize(static_cast<std::size_t>(vga::width) * vga::height);
    textmode::at640x480(textscreen_.dots(), text.data());
    screen = text.data();
  }
  if (screen == nullptr) return;
  win32::writeerror(win32::screenshot::save(screen, vga::width, vga::height, std::time(nullptr)) + "\n");
}

void Win32Host::takeinput(Keyboard& keyboard) {
  window_.pump();
  const win32::WindowInput input = window_.take();
  for (const Keystroke& key : input.keys) keyboard.press(key);
  if (input.brk) keyboard.pressbreak();
  if (input.closed) closed_ = true;
  // On the text screen, whatever the PC would take as a key dismisses it.
  if (input.keypressed && showingtext_) textkey_ = true;
  if (input.printscreen) savescreen();
}

// Sleeps until `deadline`, taking input as it comes; returns sooner when the
// run is to end or the text screen has had its key.
void Win32Host::waituntil(steadyclock::time_point deadline, Keyboard& keyboard) {
  for (;;) {
    takeinput(keyboard);
    if (closed_ || textkey_ || win32::signals::pending() || steadyclock::now() >= deadline) return;
    timer_.waituntil(deadline, win32::signals::wakeevent());
  }
}

nanoseconds Win32Host::textelapsed() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(steadyclock::now() - textsince_).count();
}

void Win32Host::presenttext(const Console& console) {
  const textscreen::Screen::Lines lines = textscreen_.update(console, textelapsed());
  if (lines.empty() && !repaint_) return;
  window_.showtext(textscreen_.dots());
  repaint_ = false;
  if (observer_) observer_(steadyclock::now(), Shown::text);
}

void Win32Host::present(Machine& machine) {
  if (!window_.isopen()) return;
  if (showingtext_) return presenttext(machine.console);
  if (repaint_) machine.vga.markallchanged();
  const Vga::Rows rows = machine.vga.changedrows();
  if (rows.empty()) return;
  shown_ = machine.vga.scanout();
  window_.showgraphics(shown_, rows.first, rows.last);
  repaint_ = false;
  if (observer_) observer_(steadyclock::now(), Shown::graphics);
}

// Lets real time catch up with emulated time.
void Win32Host::pace(Machine& machine) {
  const nanoseconds now = machine.clock.now();
  const auto real = steadyclock::now();
  if (!based_ || real - (basereal_ + std::chrono::nanoseconds(now - basetime_)) > stalllimit) {
    basereal_ = real;
    basetime_ = now;
    based_ = true;
  }
  waituntil(basereal_ + std::chrono::nanoseconds(now - basetime_), machine.keyboard);
  checkending();
}

void Win32Host::sync(Machine& machine) {
  present(machine);
  pace(machine);
}

void Win32Host::poll(Machine& machine) {
  takeinput(machine.keyboard);
  checkending();
}

void Win32Host::waitforkey(Machine& machine) {
  // Time goes on a frame at a time, so the window stays live while it waits.
  machine.clock.advanceto(nextvretrace(machine.clock.now()));
}

void Win32Host::showtextuntildismissed(Machine& machine) {
  textkey_ = false;
  while (showingtext_ && window_.isopen() && !closed_ && !textkey_) {
    presenttext(machine.console);
    // Nothing on the text screen changes before the next blink toggle.
    const nanoseconds next = textmode::nextchange(textelapsed());
    waituntil(textsince_ + std::chrono::nanoseconds(next), machine.keyboard);
    checksignal();
  }
}

}  // namespace platform
