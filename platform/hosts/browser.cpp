#include "platform/hosts/browser.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/conio.h"
#include "platform/hosts/browserpage.h"
#include "platform/hosts/keymap.h"
#include "platform/machine.h"
#include "platform/textmode.h"

namespace platform {
namespace {

// Longer behind than this (a hidden tab, whose timers the browser slows to
// one a second) and the host takes up time from now instead of rushing
// through the frames it missed.
constexpr double stalllimitms = 100;
// Run ahead of real time by at most this much (six frames of 59.94 Hz, a step
// of the dedication), so that a key is taken no later than this.
constexpr double idlewaitms = 100;
constexpr int lightgrey = 7;
// A wait for the picture's bytes hands the thread back for about a frame
// (16.7 ms at 59.94 Hz) at a time: what arrived paints at the display's pace.
constexpr unsigned waitslicems = 16;
// After this long without bytes the page says the picture stalls
// (web/page.js, waitafterms).
constexpr double stallnoticems = 2000;
// The key code and its text, as the page's script writes them for afz_key:
// KeyboardEvent.code names are short ASCII, a key's text one character.
constexpr int keyfield = 32;

using Rgba = std::array<std::uint8_t, 4>;

std::array<Rgba, 16> rgbapalette() {
  std::array<Rgba, 16> rgba{};
  for (int i = 0; i < 16; ++i) rgba[i] = {vga::palette[i].r, vga::palette[i].g, vga::palette[i].b, 0xFF};
  return rgba;
}

class BrowserHost final : public Host {
 public:
  void attach(Machine& machine) { machine_ = &machine; }

  bool opendisplay(std::string&) override {
    graphics_ = true;
    based_ = false;
    return true;
  }
  void closedisplay() override {
    graphics_ = false;
    textsince_ = emscripten_get_now();
  }
  // A frame that changes nothing on the screen is not waited for: the show
  // runs ahead of real time, and the wait comes at the next frame that shows
  // something, before it is shown, so each change still appears at its time.
  // Between, the thread goes back to the browser (keys come in then) at least
  // every idlewaitms. While the dedication scrolls, a step every six frames,
  // the page then wakes ten times a second instead of sixty.
  void sync(Machine& machine) override {
    const bool changing = !graphics_ || !machine.vga.changedrows().empty();
    pace(machine.clock.now(), changing);
    present(machine);
  }
  void poll(Machine&) override {}
  void waitforkey(Machine& machine) override {
    // Time goes on a frame at a time, the thread the browser's between frames.
    machine.clock.advanceto(nextvretrace(machine.clock.now()));
  }
  ConsoleSink& terminal() override { return sink_; }
  int terminalrows() const override { return text::defaultrows; }
  std::uint8_t startattribute() const override { return text::lightgreyonblack; }

  // A key from the page; true when the show took it (the page then stops the
  // browser's own action for it).
  bool key(const char* code, const char* text, keymap::Modifiers modifiers);
  void click();
  bool waitforbytes(double since);
  // After the program the text screen stays, blinking, for as long as the
  // page lives, and keys are the page's again.
  Aftershow aftershow() const override { return {Aftershow::Until::never}; }
  [[noreturn]] void linger(Machine& machine, nanoseconds deadline, bool keyends) override;

  char keybuffer[2 * keyfield] = {};

 private:
  [[noreturn]] void showtextforever();
  void present(Machine& machine);
  void presenttext(const Console& console);
  void show(const std::uint8_t* indices, int width, int height, int firstrow, int lastrow);
  void pace(nanoseconds now, bool changing);

  Machine* machine_ = nullptr;
  ConsoleSink sink_;
  const std::array<Rgba, 16> palette_ = rgbapalette();
  std::vector<Rgba> rgba_ = std::vector<Rgba>(vga::width * vga::height);
  // What the canvas shows (width x height indices), the text screen's dots as
  // drawn next, and those on the 640x480 screen.
  std::vector<std::uint8_t> shown_, textdots_, textnext_;
  int shownwidth_ = 0;
  bool graphics_ = false, ended_ = false, based_ = false;
  double lastinput_ = -1;               // page time (ms) of the last key, click or break
  double textsince_ = 0;                // page time (ms) at which the text mode was set
  double basereal_ = 0;                 // page time (ms) at which emulated time basetime_ is due
  nanoseconds basetime_ = 0;
};

// Only the box of pixels that differ from what the canvas shows is sent, and
// nothing when none do: the model's changed rows hold more than what changed
// (the dedication's band is cleared and redrawn, mostly with the same pixels;
// a text screen is drawn whole for a cursor blink of one cell).
void BrowserHost::show(const std::uint8_t* indices, int width, int height, int firstrow, int lastrow) {
  const auto size = static_cast<std::size_t>(width * height);
  const bool resized = shownwidth_ != width || shown_.size() != size;
  if (resized) {
    shown_.assign(size, 0);  // a canvas given a new size is black
    shownwidth_ = width;
  }
  int left = width, right = -1, top = -1, bottom = -1;
  for (int y = firstrow; y <= lastrow; ++y) {
    const std::uint8_t *now = indices + y * width, *was = shown_.data() + y * width;
    int x0 = 0, x1 = width - 1;
    while (x0 < width && now[x0] == was[x0]) ++x0;
    if (x0 == width) continue;
    while (now[x1] == was[x1]) --x1;
    left = std::min(left, x0);
    right = std::max(right, x1);
    if (top < 0) top = y;
    bottom = y;
    std::copy(now + x0, now + x1 + 1, shown_.begin() + y * width + x0);
  }
  if (top < 0) {
    if (resized) afz_present(rgba_[0].data(), width, height, 0, 0, 0, 0);
    return;
  }
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) rgba_[y * width + x] = palette_[indices[y * width + x] & 0x0F];
  afz_present(rgba_[0].data(), width, height, left, top, right - left + 1, bottom - top + 1);
}

void BrowserHost::present(Machine& machine) {
  if (!graphics_) return presenttext(machine.console);
  Vga& vga = machine.vga;
  const Vga::Rows rows = vga.changedrows();
  if (rows.empty()) return;
  show(vga.scanout(), vga::width, vga::height, rows.first, rows.last);
}

// The text screen takes the picture's place at its size, as on the one
// monitor the PC had: the canvas stays 640x480 and nothing on the page moves.
void BrowserHost::presenttext(const Console& console) {
  const double elapsedms = emscripten_get_now() - textsince_;
  textdots_.resize(textmode::width * textmode::height);
  textnext_.resize(vga::width * vga::height);
  textmode::draw(console, static_cast<nanoseconds>(elapsedms * millisecond), textdots_.data());
  textmode::at640x480(textdots_.data(), textnext_.data());
  show(textnext_.data(), vga::width, vga::height, 0, vga::height - 1);
}

// A key is the show's, as a key pressed while DOS reads a file, until the
// page has said that the picture stalls and that a key goes on without it:
// only a key (or a break) from then on ends the wait.
bool BrowserHost::waitforbytes(double since) {
  if (machine_ == nullptr) return true;
  present(*machine_);
  emscripten_sleep(waitslicems);
  // Time spent waiting is no emulated time: the show goes on from now.
  based_ = false;
  return lastinput_ < since + stallnoticems;
}

void BrowserHost::pace(nanoseconds now, bool changing) {
  const double real = emscripten_get_now();
  const auto due = [&] { return basereal_ + static_cast<double>(now - basetime_) / millisecond; };
  if (!based_ || real - due() > stalllimitms) {
    basereal_ = real;
    basetime_ = now;
    based_ = true;
  }
  const double left = due() - real;
  if (!changing && left < idlewaitms) return;
  // Even when behind, the thread goes back to the browser for a frame that
  // changes the screen: only then does the canvas show what was put on it.
  emscripten_sleep(left > 0 ? static_cast<unsigned>(left) : 0);
}

bool BrowserHost::key(const char* code, const char* text, keymap::Modifiers modifiers) {
  if (ended_ || machine_ == nullptr) return false;
  const keymap::Press press = keymap::keydown(keymap::domkey(code), modifiers);
  Keyboard& keyboard = machine_->keyboard;
  const double now = emscripten_get_now();
  switch (press.action) {
    case keymap::Action::keystroke:
      keyboard.press(press.key);
      lastinput_ = now;
      return true;
    case keymap::Action::text:
      // A key whose text is not one character (a dead key, an IME's) types nothing yet.
      if (text[0] == '\0') return false;
      keyboard.press({keymap::textbyte(text), press.key.scan});
      lastinput_ = now;
      return true;
    case keymap::Action::brk:
      keyboard.pressbreak();
      lastinput_ = now;
      return true;
    case keymap::Action::fullscreen: afz_togglefullscreen(); return true;
    case keymap::Action::none: return false;
  }
  return false;
}

// A click or a tap stands for Enter, so that a phone can end the show.
void BrowserHost::click() {
  constexpr Keystroke enter{13, 0x1C};
  if (ended_ || machine_ == nullptr) return;
  lastinput_ = emscripten_get_now();
  machine_->keyboard.press(enter);
}

void BrowserHost::showtextforever() {
  ended_ = true;
  std::string words;
  for (int row = 0; row < machine_->console.rows(); ++row) {
    std::string line = machine_->console.rowtext(row);
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) words += line + "\n";
  }
  afz_settext(words.c_str());
  for (;;) {
    presenttext(machine_->console);
    const double elapsedms = emscripten_get_now() - textsince_;
    const auto elapsed = static_cast<nanoseconds>(elapsedms * millisecond);
    const double waitms = static_cast<double>(textmode::nextchange(elapsed) - elapsed) / millisecond;
    emscripten_sleep(static_cast<unsigned>(std::ceil(std::max(waitms, 1.0))));
  }
}

BrowserHost* page = nullptr;

// Why the picture is missing or cut short, said under the credits.
void notepicture() {
  char note[256] = {};
  afz_picturenote(note, sizeof note);
  if (note[0] == '\0') return;
  textcolor(lightgrey);
  cputs(note);
}

}  // namespace

void BrowserHost::linger(Machine& machine, nanoseconds, bool) {
  // Ended in graphics (a break): the screen goes back to text, as DOS's does.
  machine.graphics.close();
  notepicture();
  showtextforever();
}

bool browser::waitforbytes(double since) { return page == nullptr || page->waitforbytes(since); }

void runinbrowser(int (*program)(), const char* filename, const char* label) {
  afz_setlabel(label);
  static BrowserHost host;
  static Machine machine(host);
  static CurrentMachine current(machine);  // for what follows a break
  machine.files.place(filename, browser::picturesource());
  host.attach(machine);
  page = &host;
  platform::run(machine, program);
  // A break ends the run before its host's end (aftershow): the page shows
  // the text screen all the same.
  host.linger(machine, -1, false);
}

}  // namespace platform

extern "C" {
EMSCRIPTEN_KEEPALIVE char* afz_keybuffer() { return platform::page ? platform::page->keybuffer : nullptr; }

EMSCRIPTEN_KEEPALIVE int afz_key(int shift, int ctrl, int alt) {
  using platform::keyfield;
  char* buffer = platform::page->keybuffer;
  buffer[keyfield - 1] = buffer[2 * keyfield - 1] = '\0';
  return platform::page->key(buffer, buffer + keyfield, {shift != 0, ctrl != 0, alt != 0}) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void afz_click() { platform::page->click(); }
}
