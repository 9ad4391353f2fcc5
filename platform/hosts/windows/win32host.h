// The Windows host: the machine's screen in a GDI window (win32window), on
// the stage both window hosts share (StagedWindowHost), its keys from the
// window's messages, its time paced against the real clock by sleeping on a
// high-resolution waitable timer (win32timer), its text on the console it was
// started from or in standard output's file or pipe (win32console).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/hosts/stage/presents.h"
#include "platform/hosts/stage/scaler.h"
#include "platform/hosts/stage/stagedwindowhost.h"
#include "platform/hosts/stage/windowstage.h"
#include "platform/hosts/windows/win32console.h"
#include "platform/hosts/windows/win32timer.h"
#include "platform/hosts/windows/win32window.h"

namespace platform {

class Keyboard;

class Win32Host final : public StagedWindowHost {
 public:
  using steadyclock = std::chrono::steady_clock;

  // With `textinwindow`, leaving graphics shows the text screen in the window.
  Win32Host(win32::ConsoleOutput& terminal, bool textinwindow);

 private:
  // The window: the GDI window's DIB, and the waitable timer.
  bool windowopen() const override { return window_.isopen(); }
  bool openwindow(std::string& why) override;
  void closewindow() override { window_.close(); }
  void takeinput(Keyboard& keyboard) override;
  std::optional<WindowStage::Canvas> canvas() override;
  void show(Rect box) override { window_.show(box); }
  void waituntil(steadyclock::time_point deadline, Keyboard& keyboard) override;
  int pendingsignal() const override;

  void savescreen();

  win32::GdiWindow window_;
  win32::Timer timer_;
  const Colours colours_;  // the display's colours as the window's pixels
};

}  // namespace platform
