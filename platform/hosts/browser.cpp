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
constexpr int lightgrey = 7;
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
  void sync(Machine& machine) override {
    present(machine);
    pace(machine.clock.now());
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
  // The program has ended: the text screen stays, blinking, and keys are the page's again.
  [[noreturn]] void showtextforever();

  char keybuffer[2 * keyfield] = {};

 private:
  void present(Machine& machine);
  void presenttext(const Console& console);
  void send(const std::uint8_t* indices, int width, int first, int last, int height);
  void pace(nanoseconds now);

  Machine* machine_ = nullptr;
  ConsoleSink sink_;
  const std::array<Rgba, 16> palette_ = rgbapalette();
  std::vector<Rgba> rgba_ = std::vector<Rgba>(std::max(vga::width * vga::height, textmode::width * textmode::height));
  // The text screen as last sent; empty until it first is.
  std::vector<std::uint8_t> textshown_, textnext_;
  bool graphics_ = false, ended_ = false, based_ = false;
  double textsince_ = 0;                // page time (ms) at which the text mode was set
  double basereal_ = 0;                 // page time (ms) at which emulated time basetime_ is due
  nanoseconds basetime_ = 0;
};

void BrowserHost::send(const std::uint8_t* indices, int width, int first, int last, int height) {
  for (int i = first * width; i < (last + 1) * width; ++i) rgba_[i] = palette_[indices[i] & 0x0F];
  afz_present(rgba_[0].data(), width, height, first, last - first + 1);
}

void BrowserHost::present(Machine& machine) {
  if (!graphics_) return presenttext(machine.console);
  Vga& vga = machine.vga;
  const Vga::Rows rows = vga.changedrows();
  if (rows.empty()) return;
  const std::uint8_t* indices = vga.scanout();
  textshown_.clear();
  send(indices, vga::width, rows.first, rows.last, vga::height);
}

// Only the rows that differ from what the canvas shows are sent: a cursor
// blink changes two scan lines of one cell row.
void BrowserHost::presenttext(const Console& console) {
  const double elapsedms = emscripten_get_now() - textsince_;
  textnext_.resize(textmode::width * textmode::height);
  textmode::draw(console, static_cast<nanoseconds>(elapsedms * millisecond), textnext_.data());
  int first = 0, last = textmode::height - 1;
  if (textshown_.size() == textnext_.size()) {
    auto row = [&](int y) { return textnext_.begin() + y * textmode::width; };
    auto same = [&](int y) { return std::equal(row(y), row(y + 1), textshown_.begin() + y * textmode::width); };
    while (first <= last && same(first)) ++first;
    while (last >= first && same(last)) --last;
  }
  textshown_.swap(textnext_);
  if (first <= last) send(textshown_.data(), textmode::width, first, last, textmode::height);
}

void BrowserHost::pace(nanoseconds now) {
  const double real = emscripten_get_now();
  const auto due = [&] { return basereal_ + static_cast<double>(now - basetime_) / millisecond; };
  if (!based_ || real - due() > stalllimitms) {
    basereal_ = real;
    basetime_ = now;
    based_ = true;
  }
  // Even when behind, the thread goes back to the browser once a frame: only
  // then does the canvas show what was put on it, and keys come in.
  const double left = due() - real;
  emscripten_sleep(left > 0 ? static_cast<unsigned>(left) : 0);
}

bool BrowserHost::key(const char* code, const char* text, keymap::Modifiers modifiers) {
  if (ended_ || machine_ == nullptr) return false;
  const keymap::Press press = keymap::keydown(keymap::domkey(code), modifiers);
  Keyboard& keyboard = machine_->keyboard;
  switch (press.action) {
    case keymap::Action::keystroke: keyboard.press(press.key); return true;
    case keymap::Action::text:
      // A key whose text is not one character (a dead key, an IME's) types nothing yet.
      if (text[0] == '\0') return false;
      keyboard.press({keymap::textbyte(text), press.key.scan});
      return true;
    case keymap::Action::brk: keyboard.pressbreak(); return true;
    case keymap::Action::fullscreen: afz_togglefullscreen(); return true;
    case keymap::Action::none: return false;
  }
  return false;
}

// A click or a tap stands for Enter, so that a phone can end the show.
void BrowserHost::click() {
  constexpr Keystroke enter{13, 0x1C};
  if (!ended_ && machine_ != nullptr) machine_->keyboard.press(enter);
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

void runinbrowser(int (*program)(), const char* label) {
  afz_setlabel(label);
  static BrowserHost host;
  static Machine machine(host);
  static CurrentMachine current(machine);
  host.attach(machine);
  page = &host;
  try {
    program();
  } catch (const ProgramEnd&) {
  }
  // Ended in graphics (a break): the screen goes back to text, as DOS's does.
  machine.graphics.close();
  notepicture();
  host.showtextforever();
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
