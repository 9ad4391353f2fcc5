#include "platform/machine.h"

#include <cassert>

namespace platform {
namespace {
Machine* current = nullptr;
}

Machine::Machine(Host& h)
    : host(h), console(h.terminalrows(), h.startattribute(), h.terminal()) {
  clock.setlistener(this);
}

Machine::~Machine() { clock.setlistener(nullptr); }

CurrentMachine::CurrentMachine(Machine& machine) : previous_(current) { current = &machine; }
CurrentMachine::~CurrentMachine() { current = previous_; }

Machine& currentmachine() {
  assert(current != nullptr && "no machine is running");
  return *current;
}

}  // namespace platform
