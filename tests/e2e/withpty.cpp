// Runs a command with a fresh pseudo-terminal as its standard input, as if it
// had been started from a terminal, and nothing else changed: standard output
// and error stay where they were. The command replaces this process (same
// pid), keeping the terminal's other end open for as long as it runs.
//   withpty COMMAND [ARG...]
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace {
// Moves a descriptor above the standard three, so that a closed standard
// output is not silently taken by the terminal.
int abovestandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD, STDERR_FILENO + 1);
  close(fd);
  return moved;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: withpty COMMAND [ARG...]\n", stderr);
    return 2;
  }
  const int master = abovestandard(posix_openpt(O_RDWR | O_NOCTTY));
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::perror("withpty: no pseudo-terminal");
    return 2;
  }
  const char* name = ptsname(master);
  const int slave = name ? abovestandard(open(name, O_RDWR | O_NOCTTY)) : -1;
  if (slave < 0 || dup2(slave, STDIN_FILENO) < 0) {
    std::perror("withpty: cannot open the terminal");
    return 2;
  }
  close(slave);
  execvp(argv[1], argv + 1);
  std::perror("withpty: cannot run the command");
  return 127;
}
