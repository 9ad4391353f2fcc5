// The one host both window hosts (SDL on Linux, the Windows API) are: the
// machine's screen in a window drawn by the stage (windowstage), the text
// console on the terminal the program was started from, and, started from
// none (a desktop menu, Explorer), the text screen in the window after
// graphics, as the PC's one monitor showed it, staying there after the run
// until a key or a close.
//
// A window host gives only what is its own: its surface (the window opened,
// closed, drawn into: WindowStage::Display's canvas and show), its wait
// (waituntil, and the input a keystroke test takes without waiting) and its
// signals (pendingsignal).
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/hosts/stage/presents.h"
#include "platform/hosts/stage/windowstage.h"

namespace platform {

class Keyboard;

class StagedWindowHost : public Host, protected WindowStage::Display {
 public:
  // `terminal` shows the text console; with `textinwindow`, leaving graphics
  // shows the text screen in the window instead of closing it.
  StagedWindowHost(ConsoleSink& terminal, bool textinwindow)
      : terminal_(terminal), textinwindow_(textinwindow), stage_(*this) {}

  void onpresent(PresentObserver observer) { stage_.onpresent(std::move(observer)); }

  bool opendisplay(std::string& why) final;
  void closedisplay() final;
  void sync(Machine& machine) final { stage_.sync(machine); }
  void poll(Machine& machine) final;
  void waitforkey(Machine& machine) final { stage_.waitforkey(machine); }
  ConsoleSink& terminal() final { return terminal_; }
  int terminalrows() const final { return terminal_.rows(); }
  std::uint8_t startattribute() const final { return text::lightgreyonblack; }

  // After the run, while the window shows the text screen: it stays there,
  // blinking, until a key or a close. A signal ends it with a ProgramEnd.
  Aftershow aftershow() const final { return stage_.aftershow(); }
  void linger(Machine& machine, nanoseconds deadline, bool keyends) final;

 protected:
  WindowStage& stage() { return stage_; }
  const WindowStage& stage() const { return stage_; }

  // The window: open (the text screen may be in it), opened (false, with the
  // reason, when it cannot be), closed.
  virtual bool windowopen() const = 0;
  virtual bool openwindow(std::string& why) = 0;
  virtual void closewindow() = 0;
  // What has arrived for the window, taken without waiting.
  virtual void takeinput(Keyboard& keyboard) = 0;

 private:
  ConsoleSink& terminal_;
  const bool textinwindow_;
  WindowStage stage_;
};

}  // namespace platform
