// The PC the show runs on: its parts wired together, and the host that makes
// it visible. The platform's free functions (bgi.h, conio.h, dos.h) act on the
// machine that is current, as the period libraries acted on the one PC.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

namespace platform {

class Machine final : ClockListener {
 public:
  explicit Machine(Host& host);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Host& host;
  Clock clock;
  Vga vga{clock};
  Keyboard keyboard;
  Console console;
  Graphics graphics{vga, clock, console, host};
  Files files;

 private:
  // A frame has gone by: the host shows it and takes input. A break taken
  // meanwhile ends the run here, at once, rather than at the program's next
  // keystroke test as DOS would: a long picture would otherwise paint on for
  // minutes with nobody able to stop it.
  void retracepassed(nanoseconds) override;
};

// Makes a machine the current one for as long as the scope lives.
class CurrentMachine {
 public:
  explicit CurrentMachine(Machine& machine);
  ~CurrentMachine();
  CurrentMachine(const CurrentMachine&) = delete;
  CurrentMachine& operator=(const CurrentMachine&) = delete;

 private:
  Machine* previous_;
};

// The platform's free functions find the machine here; only they and run()
// need it.
Machine& currentmachine();

// The one way a program runs: on `machine`, current for the run, then what
// its host lets follow the program (host.h, Aftershow). Returns the
// program's exit status, or the one the run was ended with (ProgramEnd).
// Files a run ended by its host left open stay so until the machine goes or
// machine.files.closeleftopen().
int run(Machine& machine, int (*program)());

}  // namespace platform
