#include "platform/hosts/terminal/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {
// ANSI colour number for each of the PC's first eight colours.
constexpr std::array<int, 8> ansicolour = {0, 4, 2, 6, 1, 5, 3, 7};

// A closed or broken output never stops the program; the first write that
// fails says why (0: all written).
int writeall(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}
}  // namespace

TerminalSink::TerminalSink(int fd, int errorfd) : fd_(fd), errorfd_(errorfd), terminal_(isatty(fd) == 1) {
  winsize size{};
  if (terminal_ && ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) rows_ = size.ws_row;
}

TerminalSink::~TerminalSink() { finish(); }

std::string TerminalSink::sgr(std::uint8_t attribute) {
  const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
  std::string s = "\x1b[0;";
  if (attribute & 0x80) s += "5;";
  s += std::to_string((fg & 8 ? 90 : 30) + ansicolour[fg & 7]) + ";" + std::to_string(40 + ansicolour[bg]) + "m";
  return s;
}

void TerminalSink::cleared() {
  if (!terminal_) return;
  out_ += "\x1b[0m\x1b[2J\x1b[H";
  row_ = column_ = 0;
  attribute_ = -1;
  send();
}

void TerminalSink::moveto(int row, int column) {
  if (row == row_ && column == column_) return;
  out_ += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  row_ = row;
  column_ = column;
}

void TerminalSink::put(int row, int column, char c, std::uint8_t attribute) {
  if (!terminal_) {
    lines_.put(row, column, c, out_);
    send();  // nothing to write is no write
    return;
  }
  moveto(row, column);
  if (attribute != attribute_) out_ += sgr(attribute);
  attribute_ = attribute;
  out_ += c;
  ++column_;
  // Past the last column a terminal's own cursor position is uncertain (it
  // may wait to wrap, or be wider than 80 columns): place it afresh next time.
  if (column_ >= text::columns) row_ = column_ = -1;
}

void TerminalSink::scrolled(std::uint8_t fill) {
  if (!terminal_) return lines_.scrolled();
  // A line feed on the bottom row scrolls the terminal, and the new row takes
  // the background of the attribute in effect.
  moveto(rows_ - 1, 0);
  out_ += sgr(fill) + "\n";
  attribute_ = fill;
  row_ = column_ = -1;
}

void TerminalSink::cursor(int row, int column) {
  if (!terminal_) return;
  moveto(row, column);
  send();
}

void TerminalSink::finish() {
  if (finished_) return;
  finished_ = true;
  if (terminal_)
    out_ += "\x1b[0m\x1b[?25h";
  else
    lines_.flush(out_);
  send();
}

void TerminalSink::message(const char* text) {
  if (terminal_) {
    out_ += "\x1b[0m";
    // The message moves the terminal's cursor on.
    row_ = column_ = attribute_ = -1;
  } else {
    lines_.flush(out_);
  }
  send();
  (void)writeall(errorfd_, text, std::strlen(text));  // standard error has nowhere to tell of its own loss
}

void TerminalSink::send() {
  const int error = writeall(fd_, out_.data(), out_.size());
  if (writeerror_ == 0) writeerror_ = error;
  out_.clear();
}

}  // namespace platform
