// What a frame changed: hosts and writers that keep what they last showed
// send only the box of pixels that differ, since the model's changed rows hold
// more than what changed (the dedication's band is cleared and redrawn with
// mostly the same pixels; a text screen is drawn whole for one cursor blink).
#pragma once

#include <cstdint>

#include "platform/hosts/stage/scaler.h"

namespace platform {

// The smallest box holding every pixel of `rows` where `now` differs from
// `was`, both `width` indices to a row; empty (w == 0) when none does.
Rect changedbox(const std::uint8_t* now, const std::uint8_t* was, int width, Span rows);

// `box` of `from` copied into `to`, both `width` indices to a row.
void copybox(const std::uint8_t* from, std::uint8_t* to, int width, Rect box);

}  // namespace platform
