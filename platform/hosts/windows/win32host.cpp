#include "platform/hosts/windows/win32host.h"

#include <ctime>
#include <vector>

#include "platform/hosts/stage/palette.h"
#include "platform/hosts/windows/win32screenshot.h"
#include "platform/hosts/windows/win32signals.h"
#include "platform/machine.h"
#include "platform/textmode.h"

namespace platform {
namespace {
// A 32-bit DIB's pixel: blue, green, red, unused, from the lowest byte up.
std::uint32_t dibpixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}
}  // namespace

Win32Host::Win32Host(win32::ConsoleOutput& terminal, bool textinwindow)
    : terminal_(terminal), textinwindow_(textinwindow), colours_(palette::pixels(dibpixel)) {}

bool Win32Host::opendisplay(std::string& why) {
  pacer_.restart();
  repaint_ = true;
  if (window_.isopen()) {  // graphics again, in the window the text screen is in
    text_.leave();
    return true;
  }
  if (window_.open([this] { redraw(); }, why)) return true;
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
  text_.set(steadyclock::now());
  repaint_ = true;
}

void Win32Host::checksignal() const {
  if (const int signal = win32::signals::pending()) throw ProgramEnd{status::signalbase + signal};
}

void Win32Host::checkending() const {
  checksignal();
  if (closed_) throw ProgramEnd{status::interrupted};
}

void Win32Host::savescreen() const {
  std::vector<std::uint8_t> scratch;
  const std::uint8_t* screen = shownscreen(text_, shown_, scratch);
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
  if (input.keypressed && text_.showing()) textkey_ = true;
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

// The window's new pixels, all drawn from what was last presented.
void Win32Host::redraw() {
  const Surface& window = window_.surface();
  drawborder(colours_[0], window, window_.view());
  if (text_.dots() != nullptr)
    textscreen::drawlines(text_.dots(), {0, textmode::height - 1}, colours_, window, window_.view());
  else if (!text_.showing() && shown_ != nullptr)
    drawrows(shown_, {0, vga::height - 1}, colours_, window, window_.view());
}

void Win32Host::finishpresent(Rect box, Shown shown) {
  const Surface& window = window_.surface();
  if (repaint_) box = {0, 0, window.width, window.height};
  window_.show(box);
  repaint_ = false;
  if (observer_) observer_(steadyclock::now(), shown);
}

void Win32Host::presentgraphics(Vga& vga) {
  if (repaint_) vga.markallchanged();
  const Vga::Rows rows = vga.changedrows();
  if (rows.empty()) return;
  shown_ = vga.scanout();
  const Surface& window = window_.surface();
  if (repaint_) drawborder(colours_[0], window, window_.view());
  finishpresent(drawrows(shown_, {rows.first, rows.last}, colours_, window, window_.view()), Shown::graphics);
}

void Win32Host::presenttext(const Console& console) {
  const textscreen::Screen::Lines lines = text_.update(console, steadyclock::now(), repaint_);
  if (lines.empty()) return;
  const Surface& window = window_.surface();
  if (repaint_) drawborder(colours_[0], window, window_.view());
  const Rect box = textscreen::drawlines(text_.dots(), {lines.first, lines.last}, colours_, window, window_.view());
  finishpresent(box, Shown::text);
}

void Win32Host::present(Machine& machine) {
  if (!window_.isopen()) return;
  if (text_.showing())
    presenttext(machine.console);
  else
    presentgraphics(machine.vga);
}

// Lets real time catch up with emulated time.
void Win32Host::pace(Machine& machine) {
  waituntil(pacer_.deadline(machine.clock.now()), machine.keyboard);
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

Aftershow Win32Host::aftershow() const {
  if (!text_.showing() || !window_.isopen()) return {};
  return {Aftershow::Until::key};
}

// The window's one way of waiting after a run is for its reader: until a key
// or a close, blinking (a deadline is not something a viewer's window keeps).
void Win32Host::linger(Machine& machine, nanoseconds /*deadline*/, bool /*keyends*/) {
  // What the run wrote is out before the screen waits for its reader.
  terminal_.finish();
  textkey_ = false;
  while (text_.showing() && window_.isopen() && !closed_ && !textkey_) {
    presenttext(machine.console);
    waituntil(text_.nextchange(steadyclock::now()), machine.keyboard);
    checksignal();
  }
}

}  // namespace platform
