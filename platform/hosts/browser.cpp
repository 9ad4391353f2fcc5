#include "platform/hosts/browser.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/conio.h"
#include "platform/hosts/changedbox.h"
#include "platform/hosts/pacer.h"
#include "platform/hosts/palette.h"
#include "platform/hosts/browserpage.h"
#include "platform/hosts/keymap.h"
#include "platform/machine.h"
#include "platform/textmode.h"

namespace platform {
namespace {

// Run ahead of real time by at most this much (six frames of 59.94 Hz, a step
// of the dedication), so that a key is taken no later than this.
constexpr double idlewaitms = 100;
constexpr int lightgrey = 7;
// A wait for the picture's bytes hands the thread back for about a frame
// (16.7 ms at 59.94 Hz) at a time: what arrived paints at the display's pace.
constexpr unsigned waitslicems = 16;
// The key code and its text, as the page's script writes them for afz_key:
// KeyboardEvent.code names are short ASCII, a key's text one character.
constexpr int keyfield = 32;

// The canvas's pixels: R, G, B and A bytes in memory order (WebAssembly is
// little-endian), as ImageData holds them.
std::uint32_t canvaspixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return 0xFF000000u | static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(g) << 8 | r;
}

class BrowserHost final : public Host {
 public:
  void attach(Machine& machine) { machine_ = &machine; }

  bool opendisplay(std::string&) override {
    graphics_ = true;
    pacer_.restart();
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
  bool waitforbytes();
  // After the program the text screen stays, blinking, for as long as the
  // page lives, and keys are the page's again.
  Aftershow aftershow() const override { return {Aftershow::Until::never}; }
  [[noreturn]] void linger(Machine& machine, nanoseconds deadline, bool keyends) override;

  char keybuffer[2 * keyfield] = {};

 private:
  [[noreturn]] void showtextforever();
  void present(Machine& machine);
  void presenttext(const Console& console);
  void show(const std::uint8_t* indices, Span rows);
  void pace(nanoseconds now, bool changing);

  Machine* machine_ = nullptr;
  ConsoleSink sink_;
  const Colours colours_ = palette::pixels(canvaspixel);
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(vga::width * vga::height);
  Pacer pacer_;
  // What the canvas shows (640x480 indices), the text screen's dots as drawn
  // next, and those on the 640x480 screen.
  std::vector<std::uint8_t> shown_, textdots_, textnext_;
  bool graphics_ = false, ended_ = false;
  double lastinput_ = -1;               // page time (ms) of the last key, click or break
  double textsince_ = 0;                // page time (ms) at which the text mode was set
};

// Only the box of pixels that differ from what the canvas shows is sent
// (changedbox.h says why), and nothing when none do.
void BrowserHost::show(const std::uint8_t* indices, Span rows) {
  constexpr int width = vga::width, height = vga::height;
  const bool first = shown_.empty();
  if (first) shown_.assign(width * height, 0);  // a new canvas is black
  const Rect box = changedbox(indices, shown_.data(), width, rows);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels_.data());
  if (box.w == 0) {
    if (first) afz_present(bytes, width, height, 0, 0, 0, 0);
    return;
  }
  copybox(indices, shown_.data(), width, box);
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) pixels_[y * width + x] = colours_[indices[y * width + x] & 0x0F];
  afz_present(bytes, width, height, box.x, box.y, box.w, box.h);
}

void BrowserHost::present(Machine& machine) {
  if (!graphics_) return presenttext(machine.console);
  Vga& vga = machine.vga;
  const Vga::Rows rows = vga.changedrows();
  if (rows.empty()) return;
  show(vga.scanout(), {rows.first, rows.last});
}

// The text screen takes the picture's place at its size, as on the one
// monitor the PC had: the canvas stays 640x480 and nothing on the page moves.
void BrowserHost::presenttext(const Console& console) {
  const double elapsedms = emscripten_get_now() - textsince_;
  textdots_.resize(textmode::width * textmode::height);
  textnext_.resize(vga::width * vga::height);
  textmode::draw(console, static_cast<nanoseconds>(elapsedms * millisecond), textdots_.data());
  textmode::at640x480(textdots_.data(), textnext_.data());
  show(textnext_.data(), {0, vga::height - 1});
}

// A key is the show's, as a key pressed while DOS reads a file, until the
// page has said that the picture stalls and that a key goes on without it:
// only a key (or a break) from the moment that line is up ends the wait. The
// page's own moment, not one of the show's: the show may take up the wait
// long after the last bytes came (it paints them at the display's pace).
bool BrowserHost::waitforbytes() {
  if (machine_ == nullptr) return true;
  present(*machine_);
  emscripten_sleep(waitslicems);
  // Time spent waiting is no emulated time: the show goes on from now.
  pacer_.restart();
  const double said = afz_picturewaitsaid();
  return said < 0 || lastinput_ < said;
}

void BrowserHost::pace(nanoseconds now, bool changing) {
  // Real time is the page's own clock, the one its waits are measured in.
  using milliseconds = std::chrono::duration<double, std::milli>;
  const auto real = Pacer::steadyclock::time_point(
      std::chrono::duration_cast<Pacer::steadyclock::duration>(milliseconds(emscripten_get_now())));
  const double left = milliseconds(pacer_.deadline(now, real) - real).count();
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

bool browser::waitforbytes() { return page == nullptr || page->waitforbytes(); }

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
