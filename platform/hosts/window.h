// The window host: the machine's screen in an SDL window, its keyboard from
// the window's key events, and its time paced against the real clock.
//
// Presenting goes through SDL's window surface with framebuffer acceleration
// off, scaled by our own code and updated only where rows changed: on machines
// without a GPU (and under Xvfb) this keeps a scrolling show near zero CPU,
// where SDL's renderer would pull in a software rasterizer.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/host.h"
#include "platform/hosts/keymap.h"
#include "platform/hosts/scaler.h"
#include "platform/hosts/terminal.h"

namespace platform {

class Vga;
class Keyboard;

class WindowHost final : public Host {
 public:
  using steadyclock = std::chrono::steady_clock;
  // Told of every present, with the real time it happened (for benchmarks).
  using PresentObserver = std::function<void(steadyclock::time_point)>;

  explicit WindowHost(TerminalSink& terminal) : terminal_(terminal) {}
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void onpresent(PresentObserver observer) { observer_ = std::move(observer); }

  bool opendisplay(std::string& why) override;
  void closedisplay() override;
  void sync(Machine& machine) override;
  void poll(Machine& machine) override;
  void waitforkey(Machine& machine) override;
  ConsoleSink& terminal() override { return terminal_; }
  int terminalrows() const override { return terminal_.rows(); }
  std::uint8_t startattribute() const override { return text::lightgreyonblack; }

 private:
  void pump(Keyboard& keyboard, int waitms);
  void handle(const SDL_Event& event, Keyboard& keyboard);
  void present(Vga& vga);
  void pace(Machine& machine);
  void checkending() const;

  TerminalSink& terminal_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's own; renewed when its size changes
  SDL_Surface* staging_ = nullptr;  // 32-bit stand-in where the window's surface is not 32-bit
  Viewport view_;
  std::array<std::uint32_t, 16> colours_{};
  const std::uint8_t* shown_ = nullptr;  // the screen last presented, held by the VGA model
  bool repaint_ = true;  // the whole window needs drawing (new, resized, exposed)
  bool suppresstext_ = false;
  std::uint8_t textscan_ = 0;
  bool closed_ = false;
  PresentObserver observer_;
  // Real time at which emulated time `basetime_` was (or will be) reached.
  steadyclock::time_point basereal_;
  nanoseconds basetime_ = 0;
  bool based_ = false;
};

}  // namespace platform
