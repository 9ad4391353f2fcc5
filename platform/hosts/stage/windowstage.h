// What both window hosts (SDL and Windows) share between the machine and
// their window: the screen presented where it changed, at most once an
// emulated frame; emulated time paced against the real clock; the text
// screen in the window's picture place after graphics, which stays after the
// run until a key or a close. A host supplies only its surface (Canvas), its
// way of waiting (Display::waituntil) and its signals; StagedWindowHost is
// the host around it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/hosts/stage/pacer.h"
#include "platform/hosts/stage/presents.h"
#include "platform/hosts/stage/scaler.h"
#include "platform/hosts/stage/textwindow.h"

namespace platform {

class Console;
class Keyboard;
class Machine;
class Vga;

class WindowStage {
 public:
  using steadyclock = std::chrono::steady_clock;

  // Where a present draws: the window's pixels, the screen's place in them,
  // the display's colours in their format.
  struct Canvas {
    Surface surface;
    Viewport view;
    Colours colours;
  };

  // The window as the stage sees it.
  class Display {
   public:
    // The canvas as it is now; none while there is nothing to draw into.
    virtual std::optional<Canvas> canvas() = 0;
    // The box just drawn to the screen.
    virtual void show(Rect box) = 0;
    // Sleeps until `deadline`, taking input as it comes; returns sooner when
    // the stage wants to be woken (WindowStage::woken).
    virtual void waituntil(steadyclock::time_point deadline, Keyboard& keyboard) = 0;
    // A signal that arrived and is to end the run (0: none).
    virtual int pendingsignal() const = 0;

   protected:
    ~Display() = default;
  };

  explicit WindowStage(Display& display) : window_(display) {}

  void onpresent(PresentObserver observer) { observer_ = std::move(observer); }

  // Graphics (again), in a window new or the one the text screen is in.
  void graphics();
  // Graphics left, the window kept: it goes over to the text mode, whose
  // cursor and blinking characters count their phases from now.
  void text();
  // The window is gone, and with it whatever it showed.
  void closed();

  // The window's pixels are new or lost (opened, resized, exposed): the next
  // present draws them all.
  void repaint() { repaint_ = true; }
  // The window was closed by its user: the run ends at the next check.
  void closerequested() { closing_ = true; }
  // A key the PC would take, freshly pressed: on the text screen it dismisses it.
  void keypressed();

  // What a waiting window returns early for: a repaint, the end of the run,
  // the text screen's key.
  bool woken() const { return repaint_ || closing_ || dismissed_ || window_.pendingsignal() != 0; }

  // Host::sync: what changed to the window, then real time let catch up with
  // emulated time, drawing again whenever the window asks for it.
  void sync(Machine& machine);
  // The end of the run for a signal or a closed window, as a ProgramEnd.
  void checkending() const;
  void checksignal() const;
  // Host::waitforkey: time goes on a frame at a time, so that the window
  // stays live while the program waits for a key.
  void waitforkey(Machine& machine) const;

  // After the run, while the text screen is up: it stays until a key or a
  // close, blinking (Aftershow::Until::key).
  Aftershow aftershow() const;
  // Host::linger: the text screen stays until a close, a key if `keyends`,
  // or machine time `deadline` (-1: none); the machine's clock stands still
  // after the run, so the deadline is as far off in real time as it is in
  // machine time.
  void linger(Machine& machine, nanoseconds deadline = -1, bool keyends = true);

  // The whole canvas drawn again from what was last presented (for a window
  // that must have its new pixels at once).
  void redraw(const Canvas& canvas) const;
  // The screen the window shows as 640x480 indices, for Print Screen (null:
  // nothing yet); `scratch` holds the text screen's.
  const std::uint8_t* shownscreen(std::vector<std::uint8_t>& scratch) const;

 private:
  bool present(Machine& machine);
  bool presentgraphics(Vga& vga);
  bool presenttext(const Console& console);
  void finishpresent(const Canvas& canvas, Rect box, Shown shown);

  Display& window_;
  Pacer pacer_;
  PresentObserver observer_;
  const std::uint8_t* shown_ = nullptr;  // the screen last presented, held by the VGA model
  bool repaint_ = true;
  bool closing_ = false;
  bool dismissed_ = false;
  bool keyends_ = true;  // a key dismisses the text screen
  TextWindow text_;
};

}  // namespace platform
