/*
 * Converts steady-clock moments to and from the time since the text mode was set, which is what
 * the screen and its blinking count in. set() comes first, as since_ is the zero for update() and
 * nextchange().
 */
#include "platform/hosts/stage/textwindow.h"

#include "platform/textmode.h"
#include "platform/vga.h"

namespace platform {

void TextWindow::set(steadyclock::time_point now) {
  showing_ = true;
  since_ = now;
  // A new screen has no last picture, so the next update returns every line.
  screen_ = {};
}

nanoseconds TextWindow::elapsed(steadyclock::time_point now) const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now - since_).count();
}

Span TextWindow::update(const Console& console, steadyclock::time_point now, bool repaint) {
  // Runs for a repaint too, because it also brings the dots up to date.
  const Span lines = screen_.update(console, elapsed(now));
  if (repaint) return {0, textmode::height - 1};
  return lines;
}

TextWindow::steadyclock::time_point TextWindow::nextchange(steadyclock::time_point now) const {
  return since_ + std::chrono::nanoseconds(textmode::nextchange(elapsed(now)));
}

const std::uint8_t* shownscreen(const TextWindow& text, const std::uint8_t* graphics,
                                std::vector<std::uint8_t>& scratch) {
  // Until the first update after set() there are no dots, and the graphics are still returned.
  if (text.dots() == nullptr) return graphics;
  scratch.resize(static_cast<std::size_t>(vga::width) * vga::height);
  textmode::at640x480(text.dots(), scratch.data());
  return scratch.data();
}

}  // namespace platform
