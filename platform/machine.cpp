/*
 * Connects the clock's frames to the host and runs a program on a machine. The clock calls
 * retracepassed, which may throw ProgramEnd; that unwinds through the program to run(), which
 * turns it into an exit status.
 */
#include "platform/machine.h"

#include <cassert>

namespace platform {
namespace {
Machine* running = nullptr;
}

Machine::Machine(Host& h)
    : host(h), console(h.terminalrows(), h.startattribute(), h.terminal()) {
  clock.setlistener(this);
}

Machine::~Machine() { clock.setlistener(nullptr); }

void Machine::retracepassed(nanoseconds) {
  host.sync(*this);
  // Tested after sync, so a break the host took in this frame ends the run in the same frame.
  if (keyboard.takebreak()) throw ProgramEnd{status::interrupted};
}

CurrentMachine::CurrentMachine(Machine& machine) : previous_(running) { running = &machine; }
CurrentMachine::~CurrentMachine() { running = previous_; }

Machine& currentmachine() {
  assert(running != nullptr && "no machine is running");
  return *running;
}

namespace {
// The text screen the program left stays in view as its host lets it.
void follow(Machine& machine) {
  const Aftershow after = machine.host.aftershow();
  switch (after.until) {
    case Aftershow::Until::gone: return;
    case Aftershow::Until::key: return machine.host.linger(machine, -1, true);
    case Aftershow::Until::never: return machine.host.linger(machine, -1, false);
    case Aftershow::Until::time: return machine.host.linger(machine, machine.clock.now() + after.time, false);
  }
}
}  // namespace

int run(Machine& machine, int (*program)()) {
  CurrentMachine current(machine);
  int status;
  try {
    status = program();
    follow(machine);
  } catch (const ProgramEnd& end) {
    // A ProgramEnd thrown during follow() lands here too and replaces the status the program
    // returned.
    status = end.status;
  }
  return status;
}

}  // namespace platform
