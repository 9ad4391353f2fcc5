#include "platform/hosts/browser/browser.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "platform/hosts/browser/browserpage.h"
#include "platform/hosts/stage/changedbox.h"
#include "platform/hosts/stage/keymap.h"
#include "platform/hosts/stage/pacer.h"
#include "platform/hosts/stage/palette.h"
#include "platform/machine.h"
#include "platform/textmode.h"

namespace platform {
namespace {

// Run ahead of real time by at most this much (six frames of 59.94 Hz, a step
// of the dedication), so that a key is taken no later than this.
constexpr double idlewaitms = 100;
constexpr int lightgrey = 7;
// A wait for the picture's bytes hands the thread back until they come, for
// about a frame (16.7 ms at 59.94 Hz) at most: what arrived paints at the
// display's pace, and the first bytes are taken up at once.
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
  // A frame due now or already late is put on the canvas before the thread
  // goes back (the browser shows it as that task ends); one due later, after
  // the wait, at its time. Either way each frame's work is a task of its own.
  void sync(Machine& machine) override {
    const bool changing = !graphics_ || !machine.vga.changedrows().empty();
    const double left = timeleft(machine.clock.now());
    if (!changing && left < idlewaitms) return;
    if (left <= 0) present(machine);
    emscripten_sleep(left > 0 ? static_cast<unsigned>(left) : 0);
    if (left > 0) present(machine);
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
  double timeleft(nanoseconds now);

  Machine* machine_ = nullptr;
  ConsoleSink sink_;
  const Colours colours_ = palette::pixels(canvaspixel);
  // Buffers every pixel of which is written before it is read: left
  // uninitialised, so that the show's start spends nothing on clearing them
  // (and the browser no memory on them until a box or the text screen is
  // drawn there).
  template <typename T>
  using Buffer = std::unique_ptr<T[]>;
  Buffer<std::uint32_t> pixels_ = Buffer<std::uint32_t>(new std::uint32_t[vga::width * vga::height]);
  Pacer pacer_;
  // What the canvas shows (640x480 indices; a new canvas is black), the text
  // screen's dots as drawn next, and those on the 640x480 screen.
  Buffer<std::uint8_t> shown_ = Buffer<std::uint8_t>(new std::uint8_t[vga::width * vga::height]());
  Buffer<std::uint8_t> textdots_ = Buffer<std::uint8_t>(new std::uint8_t[textmode::width * textmode::height]);
  Buffer<std::uint8_t> textpixels_ = Buffer<std::uint8_t>(new std::uint8_t[vga::width * vga::height]);
  bool graphics_ = false, ended_ = false;
  double lastinput_ = -1;               // page time (ms) of the last key, click or break
  double textsince_ = 0;                // page time (ms) at which the text mode was set
};

// Only the box of pixels that differ from what the canvas shows is sent
// (changedbox.h says why), and nothing when none do.
void BrowserHost::show(const std::uint8_t* indices, Span rows) {
  constexpr int width = vga::width;
  const Rect box = changedbox(indices, shown_.get(), width, rows);
  if (box.w == 0) return;
  copybox(indices, shown_.get(), width, box);
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) pixels_[y * width + x] = colours_[indices[y * width + x] & 0x0F];
  afz_present(reinterpret_cast<const std::uint8_t*>(pixels_.get()), box.x, box.y, box.w, box.h);
}

void BrowserHost::present(Machine& machine) {
  if (!graphics_) return presenttext(machine.console);
  Vga& vga = machine.vga;
  const Span rows = vga.changedrows();
  if (rows.empty()) return;
  show(vga.scanout(), rows);
}

// The text screen takes the picture's place at its size, as on the one
// monitor the PC had: the canvas stays 640x480 and nothing on the page moves.
// Drawn only when it can change (showtextforever sleeps to each blink), so
// the window hosts' kept drawings (textscreen.h) would buy the page nothing
// but their size in the WebAssembly.
void BrowserHost::presenttext(const Console& console) {
  const double elapsedms = emscripten_get_now() - textsince_;
  textmode::draw(console, static_cast<nanoseconds>(elapsedms * millisecond), textdots_.get());
  textmode::at640x480(textdots_.get(), textpixels_.get());
  show(textpixels_.get(), {0, vga::height - 1});
}

// A key is the show's, as a key pressed while DOS reads a file, until the
// page has said that the picture stalls and that a key goes on without it:
// only a key (or a break) from the moment that line is up ends the wait. The
// page's own moment, not one of the show's: the show may take up the wait
// long after the last bytes came (it paints them at the display's pace).
bool BrowserHost::waitforbytes() {
  present(*machine_);
  afz_picturewait(waitslicems);
  // Time spent waiting is no emulated time: the show goes on from now.
  pacer_.restart();
  const double said = afz_picturewaitsaid();
  return said < 0 || lastinput_ < said;
}

// How long (ms) until the machine's clock reaches `now` in real time; zero
// or less when it is due or late. Even when behind, the thread goes back to
// the browser for a frame that changes the screen: only then does the canvas
// show what was put on it.
double BrowserHost::timeleft(nanoseconds now) {
  // Real time read from the page's own clock rather than steady_clock, whose
  // libc++ reading brings system_error's messages into the WebAssembly.
  using milliseconds = std::chrono::duration<double, std::milli>;
  const auto real = Pacer::steadyclock::time_point(
      std::chrono::duration_cast<Pacer::steadyclock::duration>(milliseconds(emscripten_get_now())));
  return milliseconds(pacer_.deadline(now, real) - real).count();
}

bool BrowserHost::key(const char* code, const char* text, keymap::Modifiers modifiers) {
  if (ended_ || machine_ == nullptr) return false;
  const keymap::Press press = keymap::keydown(keymap::domkey(code), modifiers);
  Keyboard& keyboard = machine_->keyboard;
  switch (press.action) {
    case keymap::Action::keystroke: keyboard.press(press.key); break;
    case keymap::Action::text:
      // A key whose text is not one character (a dead key, an IME's) types nothing yet.
      if (text[0] == '\0') return false;
      keyboard.press({keymap::textbyte(text), press.key.scan});
      break;
    case keymap::Action::brk: keyboard.pressbreak(); break;
    case keymap::Action::fullscreen: afz_togglefullscreen(); return true;
    case keymap::Action::none: return false;
  }
  lastinput_ = emscripten_get_now();
  return true;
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
void notepicture(Console& console) {
  char note[256] = {};
  afz_picturenote(note, sizeof note);
  if (note[0] == '\0') return;
  console.textcolor(lightgrey);
  console.cputs(note);
}

}  // namespace

void BrowserHost::linger(Machine& machine, nanoseconds, bool) {
  // Ended in graphics (a break): the screen goes back to text, as DOS's does.
  machine.graphics.close();
  notepicture(machine.console);
  showtextforever();
}

bool browser::waitforbytes() { return page == nullptr || page->waitforbytes(); }

void runinbrowser(int (*program)(), const char* filename, const char* label) {
  afz_setlabel(label);
  static BrowserHost host;
  static Machine machine(host);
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
