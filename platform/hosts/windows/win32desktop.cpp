// The desktop entry on Windows: the one place where the Windows host meets
// the machine. As on Linux, the program's text goes to the console it was
// started from; with none (started from Explorer) its text screen stays in
// the window until dismissed.
#include "platform/hosts/stage/desktop.h"
#include "platform/hosts/files/hostfiles.h"
#include "platform/hosts/windows/win32com.h"
#include "platform/hosts/windows/win32host.h"
#include "platform/hosts/windows/win32signals.h"
#include "platform/machine.h"

namespace platform {

int runondesktop(int (*program)(), const std::vector<std::string>& files, PresentObserver observer) {
  // COM for the host's thread from the start, before anything in it (WIC,
  // the shell's folders) is called.
  const win32::ComApartment com;
  const bool fromconsole = win32::attachparentconsole();
  win32::signals::install();
  win32::ConsoleOutput terminal;
  int status;
  {
    Win32Host host(terminal, !fromconsole);
    host.onpresent(std::move(observer));
    Machine machine(host);
    for (const std::string& name : files) machine.files.place(name, hostfiles::pathsource(name));
    status = run(machine, program);
  }
  terminal.finish();
  win32::signals::finished();
  return status;
}

}  // namespace platform
