#include "platform/hosts/stage/desktop.h"

#include <unistd.h>

#include "platform/hosts/files/hostfiles.h"
#include "platform/hosts/sdl/signals.h"
#include "platform/hosts/terminal/terminal.h"
#include "platform/hosts/sdl/window.h"
#include "platform/machine.h"

namespace platform {
namespace {
// Any of the three standard streams on a terminal means someone started the
// program from one, and sees its text there.
bool fromterminal() { return isatty(STDIN_FILENO) || isatty(STDOUT_FILENO) || isatty(STDERR_FILENO); }
}  // namespace

int runondesktop(int (*program)(), const std::vector<std::string>& files, PresentObserver observer) {
  signals::install();
  TerminalSink terminal(STDOUT_FILENO);
  int status;
  {
    WindowHost host(terminal, !fromterminal());
    host.onpresent(std::move(observer));
    Machine machine(host);
    for (const std::string& name : files) machine.files.place(name, hostfiles::pathsource(name));
    status = run(machine, program);
  }
  terminal.finish();
  return status;
}

}  // namespace platform
