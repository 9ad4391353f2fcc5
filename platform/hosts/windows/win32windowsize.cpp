/*
 * Sizes are built from the picture's scale to a client area to a whole window, the frame added
 * last. A change of DPI enters through dpichangedsize, which hands ordinary windows to dpiscaled.
 * The functions keep no state between calls.
 */
#include "platform/hosts/windows/win32windowsize.h"

#include <algorithm>

#include "platform/vga.h"

namespace platform::win32size {
namespace {
// value x to / from, to the nearest, halves up (MulDiv's rounding).
int ratio(int value, int to, int from) {
  // The product is taken in 64 bits, as two ints can overflow one. Scale 1 going from 96 to 144
  // DPI gives (144 + 48) / 96 = 2.
  return static_cast<int>((static_cast<long long>(value) * to + from / 2) / from);
}

// The largest whole scale whose window fits `work`.
int fittingscale(const Rect& work, const Frame& frame) {
  return fitscreen(work.w - frame.left - frame.right, work.h - frame.top - frame.bottom).scale;
}

Size picture(int scale) { return {vga::width * scale, vga::height * scale}; }
}  // namespace

Frame framearound(int left, int top, int right, int bottom) { return {-left, -top, right, bottom}; }

Size outer(Size client, const Frame& frame) {
  return {client.w + frame.left + frame.right, client.h + frame.top + frame.bottom};
}

Rect firstwindow(const Rect& work, const Frame& frame) {
  const Size size = outer(picture(fittingscale(work, frame)), frame);
  return {work.x + std::max(0, (work.w - size.w) / 2), work.y + std::max(0, (work.h - size.h) / 2), size.w, size.h};
}

Size smallest(const Frame& frame) { return outer(picture(1), frame); }

Size dpiscaled(Size client, int scale, int olddpi, int newdpi, const Rect& work, const Frame& frame) {
  // Without this, an `olddpi` of 0 would make ratio() divide by zero; the client area stays as it
  // is.
  if (olddpi <= 0 || newdpi <= 0) return outer(client, frame);
  if (client == picture(scale)) {
    const int nearest = std::max(1, ratio(scale, newdpi, olddpi));
    return outer(picture(std::min(nearest, fittingscale(work, frame))), frame);
  }
  // Only the client area is scaled: `frame` is already the new DPI's.
  return outer({ratio(client.w, newdpi, olddpi), ratio(client.h, newdpi, olddpi)}, frame);
}

std::optional<Size> dpichangedsize(const DpiChange& change) {
  if (change.maximised) return std::nullopt;
  if (change.fullscreen) return change.window;
  return dpiscaled(change.client, change.scale, change.olddpi, change.newdpi, change.work, change.newframe);
}

}  // namespace platform::win32size
