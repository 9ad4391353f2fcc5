/*
 * Pairs a press with the character event after it through two fields that down() sets and text()
 * reads.
 */
#include "platform/hosts/stage/keytext.h"

namespace platform::keymap {

bool dismisses(const Press& press, bool repeat) {
  const bool key = press.action == Action::keystroke || press.action == Action::text || press.action == Action::brk;
  return key && !repeat;
}

void KeyText::down(const Press& press) {
  suppresstext_ = press.action != Action::text;
  if (press.action == Action::text) textscan_ = press.key.scan;
}

std::optional<Keystroke> KeyText::text(std::optional<std::uint8_t> byte) {
  const bool taken = suppresstext_;
  // Cleared even when no byte came, so one press swallows at most one character.
  suppresstext_ = false;
  if (taken || !byte) return std::nullopt;
  return Keystroke{*byte, textscan_};
}

}  // namespace platform::keymap
