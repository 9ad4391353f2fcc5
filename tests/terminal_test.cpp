#include "platform/hosts/terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "platform/console.h"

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

// Both streams on one file (af-zirud >log 2>&1), or on one terminal.
TEST(Terminal, AMessageForStandardErrorFollowsEverythingWrittenBefore) {
  struct Case {
    bool terminal;
    std::string expected;
  };
  const std::string credit = "Artwork" + std::string(73, ' '), blank(80, ' ');
  const Case cases[] = {
      {false, credit + "\n" + blank + "\nno picture\n"},
      {true, "\x1b[0m\x1b[2J\x1b[H\x1b[0;90;40m" + credit + "\x1b[2;1H" + blank + "\x1b[3;1H\x1b[0mno picture\r\n"},
  };
  for (const Case& c : cases) {
    int fds[2];
    int reader = -1, writer = -1;
    if (c.terminal) {
      reader = posix_openpt(O_RDWR | O_NOCTTY);
      ASSERT_GE(reader, 0);
      ASSERT_EQ(grantpt(reader), 0);
      ASSERT_EQ(unlockpt(reader), 0);
      writer = open(ptsname(reader), O_RDWR | O_NOCTTY);
    } else {
      ASSERT_EQ(pipe(fds), 0);
      reader = fds[0], writer = fds[1];
    }
    ASSERT_GE(writer, 0);
    {
      TerminalSink sink(writer, writer);
      Console console(25, 0x07, sink);
      console.clear();
      console.textcolor(8);
      console.cputs((credit + blank).c_str());
      console.teletype("no picture\n");
    }
    close(writer);
    fcntl(reader, F_SETFL, O_NONBLOCK);
    const std::string out = drain(reader);
    close(reader);
    // Up to the message: what the sink wrote at its end follows it.
    EXPECT_EQ(out.substr(0, c.expected.size()), c.expected) << (c.terminal ? "terminal" : "pipe");
  }
}

TEST(Terminal, AttributesMapOntoAnsiColours) {
  EXPECT_EQ(TerminalSink::sgr(0x07), "\x1b[0;37;40m");
  EXPECT_EQ(TerminalSink::sgr(0x08), "\x1b[0;90;40m");
  EXPECT_EQ(TerminalSink::sgr(0x1E), "\x1b[0;93;44m");  // yellow on blue
  EXPECT_EQ(TerminalSink::sgr(0x46), "\x1b[0;33;41m");  // brown on red
  EXPECT_EQ(TerminalSink::sgr(0x8C), "\x1b[0;5;91;40m");
}
}  // namespace
