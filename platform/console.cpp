#include "platform/console.h"

#include <algorithm>
#include <cstdio>

namespace platform {

void ConsoleSink::message(const char* text) {
  std::fputs(text, stderr);
  std::fflush(stderr);
}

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

bool Console::controlcursor(char c) {
  switch (c) {
    case '\a': return true;
    case '\b': if (column_ > 0) --column_; return true;
    case '\r': column_ = 0; return true;
    default: return false;
  }
}

int Console::cputs(const char* s) {
  int last = 0;
  for (; *s; ++s) {
    const char c = *s;
    last = static_cast<unsigned char>(c);
    if (controlcursor(c)) continue;
    switch (c) {
      case '\n': {  // a line feed alone: down a row, same column
        const int column = column_;
        newline();
        column_ = column;
        break;
      }
      default:
        cells_[row_ * text::columns + column_] = {c, attribute_};
        sink_.put(row_, column_, c, attribute_);
        if (++column_ == text::columns) newline();
    }
  }
  sink_.cursor(row_, column_);
  return last;
}

void Console::teletype(const char* s) {
  for (const char* p = s; *p; ++p) {
    if (controlcursor(*p)) continue;
    switch (*p) {
      case '\n': newline(); break;
      default:
        cells_[row_ * text::columns + column_].c = *p;
        if (++column_ == text::columns) newline();
    }
  }
  sink_.message(s);
}

std::string Console::rowtext(int row) const {
  std::string line;
  for (int column = 0; column < text::columns; ++column) line += cell(row, column).c;
  return line;
}

}  // namespace platform
