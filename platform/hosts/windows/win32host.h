// The Windows host: the machine's screen in a GDI window (win32window), drawn
// by the presentation stage every host shares (scaler, textscreen, palette),
// its keys from the window's messages, its time paced against the real clock
// (Pacer) by sleeping on a high-resolution waitable timer (win32timer), its
// text on the console it was started from or in standard output's file or
// pipe (win32console).
//
// Started with no console (from Explorer), leaving graphics keeps the window
// and shows the text screen in it, as the PC's one monitor did; after the run
// it stays there until a key or a close.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/host.h"
#include "platform/hosts/stage/presents.h"
#include "platform/hosts/stage/scaler.h"
#include "platform/hosts/stage/windowstage.h"
#include "platform/hosts/windows/win32console.h"
#include "platform/hosts/windows/win32timer.h"
#include "platform/hosts/windows/win32window.h"

namespace platform {

class Keyboard;

class Win32Host final : public Host, WindowStage::Window {
 public:
  using steadyclock = std::chrono::steady_clock;

  // With `textinwindow`, leaving graphics shows the text screen in the window.
  Win32Host(win32::ConsoleOutput& terminal, bool textinwindow);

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
  // blinking, until a key or a close. A console event ends it with a ProgramEnd.
  Aftershow aftershow() const override { return stage_.aftershow(); }
  void linger(Machine& machine, nanoseconds deadline, bool keyends) override;

 private:
  // The stage's window: the GDI window's DIB, and the waitable timer.
  std::optional<WindowStage::Canvas> canvas() override;
  void show(Rect box) override { window_.show(box); }
  void waituntil(steadyclock::time_point deadline, Keyboard& keyboard) override;
  int pendingsignal() const override;

  void takeinput(Keyboard& keyboard);
  void savescreen();

  win32::ConsoleOutput& terminal_;
  const bool textinwindow_;
  win32::Window window_;
  win32::Timer timer_;
  const Colours colours_;  // the display's colours as the window's pixels
  WindowStage stage_;
};

}  // namespace platform
