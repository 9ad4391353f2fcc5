// The terminal that shows the text console after graphics has been left.
//
// On a terminal, leaving graphics blanks the screen and homes the cursor, and
// each cell is written where the console put it, in its colours (the PC's
// colour order mapped onto ANSI's, bright colours as the bright set, so colour
// 8 is bright black). Attributes are reset and the cursor shown when the
// program ends. Anywhere else (a pipe, a file) no escape sequence is written:
// each row the show wrote becomes one line of text ending in a newline.
//
// A message for standard error comes after everything written so far, so that
// with both streams on one file (af-zirud >log 2>&1) it follows the credits;
// on a terminal the attributes are reset first, so it is not in their colours.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/hosts/terminal/textlines.h"

namespace platform {

class TerminalSink final : public ConsoleSink {
 public:
  explicit TerminalSink(int fd, int errorfd = 2);
  ~TerminalSink() override;
  TerminalSink(const TerminalSink&) = delete;
  TerminalSink& operator=(const TerminalSink&) = delete;

  bool isterminal() const { return terminal_; }
  int rows() const override { return rows_; }

  void cleared() override;
  void put(int row, int column, char c, std::uint8_t attribute) override;
  void scrolled(std::uint8_t fill) override;
  void cursor(int row, int column) override;
  void message(const char* text) override;
  // Ends the output: the pending row, or the terminal's attributes reset.
  void finish() override;
  // Why text written to the output was lost (a full disk, a closed output, a
  // reader gone), from the first write that failed; 0 when none did.
  int writeerror() const { return writeerror_; }

  // The SGR sequence that selects a console attribute.
  static std::string sgr(std::uint8_t attribute);

 private:
  void moveto(int row, int column);
  void send();

  int fd_, errorfd_;
  bool terminal_;
  int rows_ = text::defaultrows;
  bool finished_ = false;
  int writeerror_ = 0;
  std::string out_;
  // Terminal: where its cursor is and which attribute it writes in (-1: unknown).
  int row_ = -1, column_ = -1, attribute_ = -1;
  // Pipe: the rows as lines.
  TextLines lines_{"\n"};
};

}  // namespace platform
