// The Windows window's size and place in its monitor's own pixels: the program
// is aware of each monitor's DPI, so Windows scales nothing and the frame (the
// caption and borders) grows with the DPI while the picture keeps whole
// scales. The arithmetic behind win32window, free of <windows.h> so that it is
// tested on every host.
#pragma once

#include "platform/hosts/stage/scaler.h"

namespace platform::win32size {

// What the window's frame adds around its client area at one DPI, each side
// as AdjustWindowRectExForDpi grows an empty client rectangle.
struct Frame {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};

// The window around a client area.
Size outer(Size client, const Frame& frame);

// The first window on a monitor whose work area (the taskbar left clear) is
// `work`: the picture at the largest whole scale whose window fits, centred,
// its corner never off the work area.
Rect firstwindow(const Rect& work, const Frame& frame);

// The smallest window: the picture at scale 1, whole.
Size smallest(const Frame& frame);

// The window's size at `newdpi` (WM_GETDPISCALEDSIZE), its client area now
// `client` with the picture at `scale` at `olddpi`. A window that held just
// the picture holds it again at the whole scale nearest to the same size on
// the glass (at least 1, at most what fits `work`); one of any other size
// grows or shrinks with the DPI, as Windows itself would scale it.
Size dpiscaled(Size client, int scale, int olddpi, int newdpi, const Rect& work, const Frame& frame);

}  // namespace platform::win32size
