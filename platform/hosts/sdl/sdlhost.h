// The window host: the machine's screen in an SDL window, its keyboard from
// the window's key events, and its time paced against the real clock.
//
// Presenting goes through SDL's window surface with framebuffer acceleration
// off, scaled by our own code and updated only where rows changed: on machines
// without a GPU (and under Xvfb) this keeps a scrolling show near zero CPU,
// where SDL's renderer would pull in a software rasterizer.
//
// Between deadlines the host sleeps in poll() on the X connection (and on the
// signals' wake-up pipe) rather than asking SDL for events at every step:
// each SDL event pump reads the connection several times, and an idle show
// would make hundreds of empty reads a second. Events are taken when the
// connection has something, or Xlib has already queued it.
//
// Where there is no terminal to show the text screen (the show started from a
// desktop menu), leaving graphics keeps the window and shows the text screen
// in it, as the PC's one monitor did; after the run it stays there until a
// key or a close.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/host.h"
#include "platform/hosts/sdl/sdlinput.h"
#include "platform/hosts/stage/presents.h"
#include "platform/hosts/stage/scaler.h"
#include "platform/hosts/stage/windowstage.h"
#include "platform/hosts/terminal/terminal.h"

struct _XDisplay;

namespace platform {

class Keyboard;

class SdlHost final : public Host, WindowStage::Window {
 public:
  using steadyclock = std::chrono::steady_clock;

  // With `textinwindow`, leaving graphics shows the text screen in the window.
  SdlHost(TerminalSink& terminal, bool textinwindow)
      : terminal_(terminal), textinwindow_(textinwindow), stage_(*this) {}
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  void onpresent(PresentObserver observer) { stage_.onpresent(std::move(observer)); }

  bool opendisplay(std::string& why) override;
  void closedisplay() override;
  void sync(Machine& machine) override;
  void poll(Machine& machine) override;
  void waitforkey(Machine& machine) override { stage_.waitforkey(machine); }
  ConsoleSink& terminal() override { return terminal_; }
  int terminalrows() const override { return terminal_.rows(); }
  std::uint8_t startattribute() const override { return text::lightgreyonblack; }

  // After the run, while the window shows the text screen: it stays there,
  // blinking, until a key or a close. A signal ends it with a ProgramEnd.
  Aftershow aftershow() const override { return stage_.aftershow(); }
  void linger(Machine& machine, nanoseconds deadline, bool keyends) override;

 private:
  // The stage's window: SDL's window surface, and poll() on the X connection.
  std::optional<WindowStage::Canvas> canvas() override;
  void show(Rect box) override;
  void waituntil(steadyclock::time_point deadline, Keyboard& keyboard) override;
  int pendingsignal() const override;

  void destroywindow();
  bool eventswaiting(nanoseconds timeout);
  void takeevents(Keyboard& keyboard);
  void handle(const SDL_Event& event, Keyboard& keyboard);

  TerminalSink& terminal_;
  const bool textinwindow_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's own; renewed when its size changes
  SDL_Surface* staging_ = nullptr;  // 32-bit stand-in where the window's surface is not 32-bit
  Viewport view_;
  Colours colours_{};
  sdlinput::Keys keys_;
  sdlinput::FullScreen fullscreen_;
  // The X connection, when SDL's video driver is X11 (else -1 and null).
  int xfd_ = -1;
  _XDisplay* xdisplay_ = nullptr;
  steadyclock::time_point lastpump_;
  WindowStage stage_;
};

}  // namespace platform
