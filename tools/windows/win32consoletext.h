// The picture tool's text on a Windows console: the program writes UTF-8,
// as on Linux; a console is given UTF-16 (WriteConsoleW), so that every
// name and every message in the user's language shows as it is, while a
// file or a pipe gets the UTF-8 bytes themselves. Standard output is binary,
// for the pictures, PNGs and recordings that `-` sends there.
#pragma once

namespace tools::win32 {

// For its lifetime, standard output and standard error that are a console
// reach it through a pipe and a thread that writes what comes as UTF-16, in
// the order written. The destructor waits until all of it is out.
class ConsoleText {
 public:
  ConsoleText();
  ~ConsoleText();
  ConsoleText(const ConsoleText&) = delete;
  ConsoleText& operator=(const ConsoleText&) = delete;
};

// Whether this program is the only one on its console: a console window
// opened for it alone (as when a photo is dropped on the program in
// Explorer), which closes the moment it ends.
bool consoleofitsown();

}  // namespace tools::win32
