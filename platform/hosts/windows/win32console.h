// The text console on Windows: the console the program was started from, or
// the file or pipe its standard output goes to.
//
// The program is built for the GUI subsystem, so a double-click in Explorer
// opens no console window; started from cmd, PowerShell or Windows Terminal
// it attaches to that console. There the text goes in through the console's
// own cell API, whose attribute word is the PC text mode's attribute byte
// (blue, green, red, intensity; the same again for the background), with
// the blink bit left out: Windows gives bit 7 to a bright background. The
// console's visible rows are the screen: blanked when graphics is left, and
// the console's own colours put back at the end.
//
// To a file or a pipe each row the show wrote is one line ending in CR LF,
// as text on Windows, with no attributes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/hosts/terminal/textlines.h"

namespace platform::win32 {

// Attaches to the console of the process that started this one; false when
// there is none (started from Explorer).
bool attachparentconsole();

// A line for standard error, wherever it goes; lost when it goes nowhere.
void writeerror(const std::string& utf8);

class ConsoleOutput final : public ConsoleSink {
 public:
  ConsoleOutput();
  ~ConsoleOutput() override;
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  bool isconsole() const { return console_; }
  int rows() const override { return rows_; }

  void cleared() override;
  void put(int row, int column, char c, std::uint8_t attribute) override;
  void scrolled(std::uint8_t fill) override;
  void cursor(int row, int column) override;
  void message(const char* text) override;
  // Ends the output: the pending row, or the console's colours put back.
  void finish() override;

 private:
  COORD at(int row, int column) const;
  void send();

  HANDLE out_ = nullptr;
  bool console_ = false;
  bool owned_ = false;  // opened here (CONOUT$), closed here
  bool finished_ = false;
  int rows_ = text::defaultrows;
  SHORT top_ = 0, width_ = text::columns;  // the console window's first row and width
  WORD startattributes_ = text::lightgreyonblack;
  // A file or a pipe: the rows as lines, and what is to be written of them.
  TextLines lines_{"\r\n"};
  std::string text_;
};

}  // namespace platform::win32
