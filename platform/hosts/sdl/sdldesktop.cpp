#include "platform/hosts/stage/desktop.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "io/standardstreams.h"
#include "platform/hosts/files/hostfiles.h"
#include "platform/hosts/sdl/sdlsignals.h"
#include "platform/hosts/terminal/terminal.h"
#include "platform/hosts/sdl/sdlhost.h"
#include "platform/machine.h"

namespace platform {
namespace {
// Any of the three standard streams on a terminal means someone started the
// program from one, and sees its text there.
bool fromterminal() { return isatty(STDIN_FILENO) || isatty(STDOUT_FILENO) || isatty(STDERR_FILENO); }

// Credits that did not reach standard output are a failure of the run,
// told on standard error after everything else: unless the run ended
// otherwise (a graphics error, a signal, a closed window), its status too.
int toldoutputloss(int error, int status) {
  const std::string line =
      std::string("af-zirud: cannot write the credits to standard output: ") + std::strerror(error) + "\n";
  if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
  }
  return status == 0 || status == 1 ? status::outputlost : status;
}
}  // namespace

int runondesktop(int (*program)(), const std::vector<std::string>& files, PresentObserver observer) {
  io::holdclosedstandardstreams();
  signals::install();
  TerminalSink terminal(STDOUT_FILENO);
  int status;
  {
    SdlHost host(terminal, !fromterminal());
    host.onpresent(std::move(observer));
    Machine machine(host);
    for (const std::string& name : files) machine.files.place(name, hostfiles::pathsource(name));
    status = run(machine, program);
  }
  terminal.finish();
  if (const int error = terminal.writeerror()) status = toldoutputloss(error, status);
  return status;
}

}  // namespace platform
