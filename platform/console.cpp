/*
 * Keeps the screen as one array of cells, row after row, and reports changes to the sink once they
 * are made. cputs writes and moves the cursor, calling newline at a line feed or a full row;
 * newline scrolls when the last row is left.
 */
#include "platform/console.h"

#include <algorithm>

namespace platform {

// At least one row is kept, so newline has a row to blank. The members are initialised in the
// order the class declares them, which puts rows_ before cells_ and startattribute_ before
// attribute_.
Console::Console(int rows, std::uint8_t startattribute, ConsoleSink& sink)
    : rows_(std::max(rows, 1)),
      startattribute_(startattribute & 0x7F),
      attribute_(startattribute_),
      sink_(sink),
      cells_(static_cast<std::size_t>(rows_) * text::columns) {}

void Console::textcolor(int colour) {
  // The background bits stay; colour may carry the blink bit (128).
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | (colour & 0x8F));
}

// attribute_ is left alone: the blanks are light grey on black, but later text keeps the colour
// last set.
void Console::clear() {
  std::fill(cells_.begin(), cells_.end(), Cell{});
  row_ = column_ = 0;
  sink_.cleared();
}

void Console::restart() {
  std::fill(cells_.begin(), cells_.end(), Cell{});
  row_ = column_ = 0;
  attribute_ = startattribute_;
}

void Console::newline() {
  column_ = 0;
  if (++row_ < rows_) return;
  row_ = rows_ - 1;
  std::move(cells_.begin() + text::columns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - text::columns, cells_.end(), Cell{' ', attribute_});
  sink_.scrolled(attribute_);
}

int Console::cputs(const char* s) {
  int last = 0;
  for (; *s; ++s) {
    const char c = *s;
    last = static_cast<unsigned char>(c);
    switch (c) {
      case '\a': break;
      case '\b': if (column_ > 0) --column_; break;
      case '\r': column_ = 0; break;
      case '\n': {  // a line feed alone: down a row, same column
        // newline also returns to column 0, so the column is saved across it.
        const int column = column_;
        newline();
        column_ = column;
        break;
      }
      default:
        cells_[row_ * text::columns + column_] = {c, attribute_};
        sink_.put(row_, column_, c, attribute_);
        // Wraps as soon as column 79 is filled, so the next write always has a valid column;
        // filling the bottom right cell scrolls at once.
        if (++column_ == text::columns) newline();
    }
  }
  sink_.cursor(row_, column_);
  return last;
}

std::string Console::rowtext(int row) const {
  std::string line;
  for (int column = 0; column < text::columns; ++column) line += cell(row, column).c;
  return line;
}

}  // namespace platform
