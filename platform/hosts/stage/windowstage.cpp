/*
 * Turns the machine's current screen, graphics or text, into window updates and paces emulated
 * time against the real clock. Each present fetches the canvas, finds what changed, draws just
 * that and shows the resulting box. A pending repaint widens this to the whole canvas, border
 * included, and stays pending until a present succeeds. The end of the run travels as a ProgramEnd
 * exception thrown from the checks after a wait.
 */
#include "platform/hosts/stage/windowstage.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/textmode.h"

namespace platform {

void WindowStage::graphics() {
  pacer_.restart();
  repaint_ = true;
  text_.leave();
}

void WindowStage::text() {
  text_.set(steadyclock::now());
  repaint_ = true;
}

// Dropping the screen pointer keeps a later redraw from drawing it, and clearing the repaint stops
// woken() from cutting waits short for a window that is gone.
void WindowStage::closed() {
  shown_ = nullptr;
  repaint_ = false;
  text_.leave();
}

void WindowStage::keypressed() {
  if (text_.showing() && keyends_) dismissed_ = true;
}

void WindowStage::checksignal() const {
  if (const int signal = window_.pendingsignal()) throw ProgramEnd{status::signalbase + signal};
}

// A signal is checked first, so its status wins when the window was closed as well.
void WindowStage::checkending() const {
  checksignal();
  if (closing_) throw ProgramEnd{status::interrupted};
}

void WindowStage::finishpresent(const Canvas& canvas, Rect box, Shown shown) {
  // The border was drawn too, outside the box of changed rows, so the whole surface must be shown.
  if (repaint_) box = {0, 0, canvas.surface.width, canvas.surface.height};
  window_.show(box);
  repaint_ = false;
  if (observer_) observer_(steadyclock::now(), shown);
}

bool WindowStage::presentgraphics(Vga& vga) {
  const std::optional<Canvas> canvas = window_.canvas();
  if (!canvas) return false;
  // Must come before changedrows(), so that a repaint also covers rows the machine left alone.
  if (repaint_) vga.markallchanged();
  const Span rows = vga.changedrows();
  if (rows.empty()) return true;
  shown_ = vga.scanout();
  if (repaint_) drawborder(canvas->colours[0], canvas->surface, canvas->view);
  const Rect box = drawrows(shown_, rows, canvas->colours, canvas->surface, canvas->view);
  finishpresent(*canvas, box, Shown::graphics);
  return true;
}

bool WindowStage::presenttext(const Console& console) {
  const std::optional<Canvas> canvas = window_.canvas();
  if (!canvas) return false;
  const Span lines = text_.update(console, steadyclock::now(), repaint_);
  if (lines.empty()) return true;
  if (repaint_) drawborder(canvas->colours[0], canvas->surface, canvas->view);
  const Rect box = textscreen::drawlines(text_.dots(), lines, canvas->colours, canvas->surface, canvas->view);
  finishpresent(*canvas, box, Shown::text);
  return true;
}

// False when there is no canvas to draw into.
bool WindowStage::present(Machine& machine) {
  return text_.showing() ? presenttext(machine.console) : presentgraphics(machine.vga);
}

void WindowStage::sync(Machine& machine) {
  present(machine);
  const auto deadline = pacer_.deadline(machine.clock.now());
  for (;;) {
    window_.waituntil(deadline, machine.keyboard);
    checkending();
    // A repaint with nowhere to draw waits for the next frame's present.
    if (!repaint_ || !present(machine)) break;
  }
}

void WindowStage::waitforkey(Machine& machine) const { machine.clock.advanceto(nextvretrace(machine.clock.now())); }

Aftershow WindowStage::aftershow() const {
  if (!text_.showing()) return {};
  return {Aftershow::Until::key};
}

void WindowStage::linger(Machine& machine, nanoseconds deadline, bool keyends) {
  dismissed_ = false;
  keyends_ = keyends;
  const auto start = steadyclock::now();
  // With the clock at 3 ms and a deadline of 5 ms, this ends 2 ms from now. For a negative
  // deadline the value is meaningless, and both uses below test for that first.
  const auto end = start + std::chrono::nanoseconds(deadline - machine.clock.now());
  for (auto now = start; text_.showing() && !closing_ && !dismissed_; now = steadyclock::now()) {
    if (deadline >= 0 && now >= end) break;
    presenttext(machine.console);
    const auto blink = text_.nextchange(now);
    window_.waituntil(deadline >= 0 ? std::min(blink, end) : blink, machine.keyboard);
    // Not checkending(): a closed window ends the loop quietly, while a signal still throws.
    checksignal();
  }
  keyends_ = true;
}

void WindowStage::redraw(const Canvas& canvas) const {
  drawborder(canvas.colours[0], canvas.surface, canvas.view);
  // While text is showing but has no dots yet, only the border is drawn, not the old graphics.
  if (text_.dots() != nullptr)
    textscreen::drawlines(text_.dots(), {0, textmode::height - 1}, canvas.colours, canvas.surface, canvas.view);
  else if (!text_.showing() && shown_ != nullptr)
    drawrows(shown_, {0, vga::height - 1}, canvas.colours, canvas.surface, canvas.view);
}

const std::uint8_t* WindowStage::shownscreen(std::vector<std::uint8_t>& scratch) const {
  return platform::shownscreen(text_, shown_, scratch);
}

}  // namespace platform
