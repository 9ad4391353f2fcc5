/*
 * Runs the program with its machine and window host in an inner scope, so both are destroyed
 * before the terminal is finished and the exit status goes back.
 */
#include "platform/hosts/desktop.h"

#include <unistd.h>

#include "platform/hosts/signals.h"
#include "platform/hosts/terminal.h"
#include "platform/hosts/window.h"
#include "platform/machine.h"

namespace platform {

int runondesktop(int (*program)()) {
  signals::install();
  TerminalSink terminal(STDOUT_FILENO);
  int status;
  {
    WindowHost host(terminal);
    Machine machine(host);
    CurrentMachine current(machine);
    try {
      status = program();
    } catch (const ProgramEnd& end) {
      status = end.status;
    }
  }
  terminal.finish();
  return status;
}

}  // namespace platform
