// The text console as plain lines, for an output that is no terminal (a file,
// a pipe): each row the show wrote becomes one line of text, up to its last
// written column, with no attributes. Both desktop hosts write it so; only
// their line end differs (LF on Linux, CR LF on Windows).
#pragma once

#include <string>

namespace platform {

class TextLines {
 public:
  explicit TextLines(const char* newline) : newline_(newline) {}

  // A character written at (row, column); a row it finishes goes to `out`.
  void put(int row, int column, char c, std::string& out);
  // The console moved everything up a row, the row being written with it.
  void scrolled();
  // The row being written, ended, to `out`.
  void flush(std::string& out);

 private:
  const char* newline_;
  int pendingrow_ = -1;  // the row being written (-1: none)
  std::string pending_;
};

}  // namespace platform
