#include "platform/hosts/terminal/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "tests/support/rig.h"

namespace {
using platform::Console;
using platform::TerminalSink;

// Everything written to fd `from` until it is closed.
std::string drain(int fd) {
  std::string all;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<std::size_t>(n));
  return all;
}

const char* const credits[] = {"Artwork", "Coding"};

TEST(Terminal, APipeGetsEachWrittenRowAsALineAndNoEscapes) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    TerminalSink sink(fds[1]);
    EXPECT_FALSE(sink.isterminal());
    Console console(25, 0x07, sink);
    console.clear();
    console.textcolor(8);
    for (const char* text : credits) console.cputs((text + std::string(80 - std::strlen(text), ' ')).c_str());
    console.cputs("tail");
    sink.finish();
    close(fds[1]);
  }
  const std::string out = drain(fds[0]);
  close(fds[0]);
  EXPECT_EQ(out, "Artwork" + std::string(73, ' ') + "\nCoding" + std::string(74, ' ') + "\ntail\n");
}

// The text is lost, never the program; the sink says why, from the first
// write that failed, so that the run can fail.
TEST(Terminal, AnOutputThatFailsSaysWhy) {
  testing_support::ScratchDirectory scratch;
  std::string why;
  ASSERT_TRUE(testing_support::makefulldevice("full", why)) << why;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int readonly = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  struct Case { const char* name; int fd; int error; };
  const int full = open("full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  for (const Case& c : {Case{"a full device", full, ENOSPC}, Case{"a stream open only for reading", readonly, EBADF},
                        Case{"a pipe that is read", fds[1], 0}}) {
    TerminalSink sink(c.fd);
    Console console(25, 0x07, sink);
    console.cputs("Artwork");
    sink.finish();
    EXPECT_EQ(sink.writeerror(), c.error) << c.name;
    close(c.fd);
  }
  EXPECT_EQ(drain(fds[0]), "Artwork\n");
  close(fds[0]);
}

TEST(Terminal, ATerminalGetsColoursPositionsAndAResetAtTheEnd) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  {
    TerminalSink sink(slave);
    EXPECT_TRUE(sink.isterminal());
    Console console(sink.rows(), 0x17, sink);
    console.clear();
    console.textcolor(8);
    console.cputs((std::string(80, 'a') + "b").c_str());
    sink.finish();
  }
  close(slave);
  fcntl(master, F_SETFL, O_NONBLOCK);
  std::string out = drain(master);
  close(master);
  // Bright black on blue (the background found at start), the second row placed
  // explicitly, and everything reset for the shell.
  const std::string expected = "\x1b[0m\x1b[2J\x1b[H\x1b[0;90;44m" + std::string(80, 'a') + "\x1b[2;1Hb\x1b[0m\x1b[?25h";
  // The pty turns \n into \r\n; there are none here.
  EXPECT_EQ(out, expected);
}

// A pty of `rows` rows: the master end to read, the slave end to write.
struct Pty {
  int master = -1, slave = -1;
  explicit Pty(int rows) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = 80;
    EXPECT_EQ(ioctl(slave, TIOCSWINSZ, &size), 0);
  }
  std::string output() {
    close(slave);
    fcntl(master, F_SETFL, O_NONBLOCK);
    std::string out = drain(master);
    close(master);
    return out;
  }
};

// Three full rows and one more character on a three-row screen: the third
// row's wrap scrolls, and the character lands on the new bottom row.
void fillandscroll(TerminalSink& sink) {
  Console console(3, 0x07, sink);
  console.clear();
  for (char c : std::string("ABC")) console.cputs(std::string(80, c).c_str());
  console.textcolor(8);
  console.cputs("D");
  sink.finish();
}

TEST(Terminal, ScrollingOnAPipeStartsANewLine) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    TerminalSink sink(fds[1]);
    fillandscroll(sink);
  }
  close(fds[1]);
  const std::string out = drain(fds[0]);
  close(fds[0]);
  EXPECT_EQ(out, std::string(80, 'A') + "\n" + std::string(80, 'B') + "\n" + std::string(80, 'C') + "\nD\n");
}

TEST(Terminal, ScrollingOnATerminalFeedsALineAtTheBottom) {
  Pty pty(3);
  {
    TerminalSink sink(pty.slave);
    ASSERT_EQ(sink.rows(), 3);
    fillandscroll(sink);
  }
  // Each full row leaves the cursor's place uncertain, so the next is placed
  // afresh; the scroll is a line feed on the bottom row in the fill colours;
  // the pty turns it into CR LF.
  const std::string grey = "\x1b[0;37;40m", rows = "\x1b[0m\x1b[2J\x1b[H" + grey + std::string(80, 'A') + "\x1b[2;1H" +
                                                   std::string(80, 'B') + "\x1b[3;1H" + std::string(80, 'C');
  EXPECT_EQ(pty.output(), rows + "\x1b[3;1H" + grey + "\r\n\x1b[3;1H\x1b[0;90;40mD\x1b[0m\x1b[?25h");
}

// Both streams on one file (af-zirud >log 2>&1), or on one terminal.
TEST(Terminal, AMessageForStandardErrorFollowsEverythingWrittenBefore) {
  const std::string credit = "Artwork" + std::string(73, ' '), blank(80, ' ');
  auto write = [&](int fd) {
    TerminalSink sink(fd, fd);
    Console console(25, 0x07, sink);
    console.clear();
    console.textcolor(8);
    console.cputs((credit + blank).c_str());
    console.teletype("no picture\n");
  };
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  write(fds[1]);
  close(fds[1]);
  const std::string piped = drain(fds[0]);
  close(fds[0]);
  EXPECT_EQ(piped, credit + "\n" + blank + "\nno picture\n");
  Pty pty(25);
  write(pty.slave);
  // Up to the message: the reset at the sink's end follows it.
  const std::string expected =
      "\x1b[0m\x1b[2J\x1b[H\x1b[0;90;40m" + credit + "\x1b[2;1H" + blank + "\x1b[3;1H\x1b[0mno picture\r\n";
  EXPECT_EQ(pty.output().substr(0, expected.size()), expected);
}

TEST(Terminal, AttributesMapOntoAnsiColours) {
  EXPECT_EQ(TerminalSink::sgr(0x07), "\x1b[0;37;40m");
  EXPECT_EQ(TerminalSink::sgr(0x08), "\x1b[0;90;40m");
  EXPECT_EQ(TerminalSink::sgr(0x1E), "\x1b[0;93;44m");  // yellow on blue
  EXPECT_EQ(TerminalSink::sgr(0x46), "\x1b[0;33;41m");  // brown on red
  EXPECT_EQ(TerminalSink::sgr(0x8C), "\x1b[0;5;91;40m");
}
}  // namespace
