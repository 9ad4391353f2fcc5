// The SDL host: the machine's screen in an SDL window, its keyboard from the
// window's key events, and its time paced against the real clock, on the
// stage both window hosts share (StagedWindowHost).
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
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/hosts/sdl/sdlinput.h"
#include "platform/hosts/stage/presents.h"
#include "platform/hosts/stage/scaler.h"
#include "platform/hosts/stage/stagedwindowhost.h"
#include "platform/hosts/stage/windowstage.h"
#include "platform/hosts/terminal/terminal.h"

struct _XDisplay;

namespace platform {

class Keyboard;

class SdlHost final : public StagedWindowHost {
 public:
  using steadyclock = std::chrono::steady_clock;

  // With `textinwindow`, leaving graphics shows the text screen in the window.
  SdlHost(TerminalSink& terminal, bool textinwindow) : StagedWindowHost(terminal, textinwindow) {}
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

 private:
  // The window: SDL's window surface, and poll() on the X connection.
  bool windowopen() const override { return window_ != nullptr; }
  bool openwindow(std::string& why) override;
  void closewindow() override;
  void takeinput(Keyboard& keyboard) override;
  std::optional<WindowStage::Canvas> canvas() override;
  void show(Rect box) override;
  void waituntil(steadyclock::time_point deadline, Keyboard& keyboard) override;
  int pendingsignal() const override;

  bool eventswaiting(nanoseconds timeout);
  void takeevents(Keyboard& keyboard);
  void handle(const SDL_Event& event, Keyboard& keyboard);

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
};

}  // namespace platform
