// The Windows window's size and place in its monitor's own pixels: the program
// is aware of each monitor's DPI, so Windows scales nothing and the frame (the
// caption and borders) grows with the DPI while the picture keeps whole
// scales. The arithmetic behind win32window, free of <windows.h> so that it is
// tested on every host.
#pragma once

#include <optional>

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

// The frame from the rectangle AdjustWindowRectExForDpi made of an empty
// client area at (0, 0): its left and top edges lie before the origin.
Frame framearound(int left, int top, int right, int bottom);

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

// The window as a move to a monitor of another DPI finds it.
struct DpiChange {
  Size window;        // its size now, frame and all
  Size client;        // its client area now
  int scale = 1;      // the picture's scale in it
  int olddpi = 96, newdpi = 96;
  Rect work;          // the new monitor's work area
  Frame newframe;     // the frame at the new DPI
  bool maximised = false, fullscreen = false;
};

// The size WM_GETDPISCALEDSIZE answers with; none where Windows is to size
// the window itself (a maximised window). Full screen keeps covering its
// monitor whatever its DPI; any other window is dpiscaled.
std::optional<Size> dpichangedsize(const DpiChange& change);

}  // namespace platform::win32size
