// The text screen after graphics has been left: cells of a character and an
// attribute (background in bits 4-6, foreground in bits 0-3, blink in bit 7),
// and a cursor. Writes go straight to the cells, as the DOS console library's
// direct video output does, and are passed on to the terminal that shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

namespace text {
constexpr int columns = 80;
constexpr int defaultrows = 25;
constexpr std::uint8_t lightgreyonblack = 0x07;  // what a cleared text screen holds
}  // namespace text

// Where the console's changes become visible.
class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  virtual void cleared() {}  // blank screen, cursor at the top-left corner
  virtual void put(int /*row*/, int /*column*/, char /*c*/, std::uint8_t /*attribute*/) {}
  virtual void scrolled(std::uint8_t /*fill*/) {}  // everything moved up a row
  virtual void cursor(int /*row*/, int /*column*/) {}  // where the cursor rests now
  // A message for standard error, already in the cells (Console::teletype).
  // With nowhere else to show it, it goes to the process's standard error.
  virtual void message(const char* text);
  // How many rows the screen it shows has, taken when the program starts.
  virtual int rows() const { return text::defaultrows; }
  // The program is over, or waits for its reader: what it wrote is out.
  virtual void finish() {}
};

class Console {
 public:
  struct Cell {
    char c = ' ';
    std::uint8_t attribute = text::lightgreyonblack;
  };

  // Size and attribute are taken once, when the program starts; the attribute
  // is the one found under the cursor, with blink cleared.
  Console(int rows, std::uint8_t startattribute, ConsoleSink& sink);

  void textcolor(int colour);
  int cputs(const char* s);
  // The text mode set again: every cell blank, the cursor home.
  void clear();
  // Text written through DOS's standard error handle, which is the console
  // device: DOS writes it by BIOS teletype, character by character at the
  // cursor, keeping each cell's attribute (teletype sets none in text mode);
  // the C library's text mode makes each '\n' a carriage return and a line
  // feed. The sink is handed the whole text as a message.
  void teletype(const char* s);
  // As the program found it at start: blank, the cursor home, the start
  // attribute; the sink is not told.
  void restart();

  int rows() const { return rows_; }
  std::uint8_t attribute() const { return attribute_; }
  const Cell& cell(int row, int column) const { return cells_[row * text::columns + column]; }
  std::string rowtext(int row) const;
  int cursorrow() const { return row_; }
  int cursorcolumn() const { return column_; }

 private:
  void newline();
  // Bell, backspace and carriage return, alike in both ways of writing; false
  // for any other character.
  bool controlcursor(char c);

  int rows_;
  std::uint8_t startattribute_, attribute_;
  ConsoleSink& sink_;
  std::vector<Cell> cells_;
  int row_ = 0, column_ = 0;
};

}  // namespace platform
