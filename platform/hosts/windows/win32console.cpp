/*
 * Writes the program's text either straight into console cells or as a plain byte stream, a choice
 * the ConsoleOutput constructor makes once from the standard output handle. In console mode the
 * calls map rows onto the visible window through top_; otherwise characters go through lines_ into
 * text_, and send() empties text_ into the handle. attachparentconsole() has to run before a
 * ConsoleOutput is built or writeerror() is called, since both open the console only when the
 * shared attached flag is set.
 */
#include "platform/hosts/windows/win32console.h"

#include "platform/hosts/windows/win32text.h"

#include "platform/hosts/windows/win32text.h"

namespace platform::win32 {
namespace {
constexpr WORD pcattributebits = 0x7F;  // all but blink

// GetFileType also says FILE_TYPE_CHAR for devices such as NUL; only a real console answers
// GetConsoleMode.
bool isconsolehandle(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
         GetConsoleMode(handle, &mode);
}

bool isfileorpipe(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(handle);
  // A character device that is no console, NUL for one, counts as a file here, so output sent
  // there is not redirected to the console.
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || (type == FILE_TYPE_CHAR && !isconsolehandle(handle));
}

// The console of this process, when standard output is not already it.
HANDLE openconsole() {
  // CONOUT$ reaches the console's screen buffer even when the standard handles lead elsewhere.
  // Read access is needed for GetConsoleScreenBufferInfo. The caller closes the handle.
  HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

// A closed or broken output loses the text but never stops the program.
void writeall(HANDLE handle, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    // A pipe may take only part of the data, so the loop goes on from what was written; a write of
    // zero bytes ends it, or it would spin forever.
    if (!WriteFile(handle, data, static_cast<DWORD>(size), &written, nullptr) || written == 0) return;
    data += written;
    size -= written;
  }
}

// Text to a console or to a file, whichever the handle is; on a console in
// UTF-16, so that a path with any letters in it shows as it is.
void writetext(HANDLE handle, const std::string& utf8) {
  if (isconsolehandle(handle)) {
    const std::wstring wide = widen(utf8);
    DWORD written;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    writeall(handle, utf8.data(), utf8.size());
  }
}

bool attached = false;

// Standard error: its own handle when it has one, else the console.
HANDLE errorhandle() {
  // With nullptr from here, writeerror opens the console itself, as only it knows to close that
  // handle again.
  HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  if (isconsolehandle(h) || isfileorpipe(h)) return h;
  return nullptr;
}

std::string crlf(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    // A CR goes in only where none precedes the LF: "a\nb\r\n" becomes "a\r\nb\r\n".
    if (*p == '\n' && (p == text || p[-1] != '\r')) out += '\r';
    out += *p;
  }
  return out;
}
}  // namespace

bool attachparentconsole() {
  attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  return attached;
}

void writeerror(const std::string& utf8) {
  HANDLE h = errorhandle();
  if (h != nullptr) return writetext(h, crlf(utf8.c_str()));
  if (!attached) return;
  if (HANDLE console = openconsole()) {
    writetext(console, crlf(utf8.c_str()));
    CloseHandle(console);
  }
}

ConsoleOutput::ConsoleOutput() {
  HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  // A redirected output wins over an attached console, so the text lands where the user sent it.
  if (isfileorpipe(h)) {
    out_ = h;
    return;
  }
  if (isconsolehandle(h)) {
    out_ = h;
  } else if (attached) {
    out_ = openconsole();
    owned_ = out_ != nullptr;
  }
  CONSOLE_SCREEN_BUFFER_INFO info;
  // Leaving here keeps console_ false and the default rows_; with out_ null, put() then drops its
  // text.
  if (out_ == nullptr || !GetConsoleScreenBufferInfo(out_, &info)) return;
  console_ = true;
  top_ = info.srWindow.Top;
  // This is the width of the buffer, not of the window: fills run on from one buffer row to the
  // next, so whole rows must be counted.
  width_ = info.dwSize.X;
  rows_ = info.srWindow.Bottom - info.srWindow.Top + 1;
  startattributes_ = info.wAttributes;
}

ConsoleOutput::~ConsoleOutput() {
  // finish() still writes to out_, so it comes before the close. A standard handle is not owned
  // and stays open.
  finish();
  if (owned_) CloseHandle(out_);
}

COORD ConsoleOutput::at(int row, int column) const {
  // Screen rows count from the window's top: with top_ at 100, row 3, column 5 is the cell {5,
  // 103}.
  return {static_cast<SHORT>(column), static_cast<SHORT>(top_ + row)};
}

void ConsoleOutput::cleared() {
  if (!console_) return;
  // The console window as it stands now, blank in the console's own colours.
  CONSOLE_SCREEN_BUFFER_INFO info;
  // The window may have scrolled since the constructor ran. rows_ keeps its first value, which
  // rows() may already have handed out.
  if (GetConsoleScreenBufferInfo(out_, &info)) {
    top_ = info.srWindow.Top;
    width_ = info.dwSize.X;
  }
  const DWORD cells = static_cast<DWORD>(width_) * static_cast<DWORD>(rows_);
  DWORD done;
  FillConsoleOutputCharacterW(out_, L' ', cells, at(0, 0), &done);
  FillConsoleOutputAttribute(out_, startattributes_, cells, at(0, 0), &done);
  SetConsoleCursorPosition(out_, at(0, 0));
}

void ConsoleOutput::put(int row, int column, char c, std::uint8_t attribute) {
  if (!console_) {
    if (out_ == nullptr) return;
    lines_.put(row, column, c, text_);
    return send();
  }
  const wchar_t character = static_cast<unsigned char>(c);  // the show writes ASCII; Latin-1 beyond
  // Attribute 0x9F, for example, becomes 0x1F: the colours stay and bit 7 goes.
  const WORD attributes = attribute & pcattributebits;
  DWORD done;
  WriteConsoleOutputCharacterW(out_, &character, 1, at(row, column), &done);
  WriteConsoleOutputAttribute(out_, &attributes, 1, at(row, column), &done);
}

void ConsoleOutput::scrolled(std::uint8_t fill) {
  if (!console_) return lines_.scrolled();
  // Rows 1 to the last move up by one. With top_ 100 and rows_ 25, buffer rows 101-124 land on
  // 100-123, and row 124 is filled with the blank.
  const SMALL_RECT moved = {0, static_cast<SHORT>(top_ + 1), static_cast<SHORT>(width_ - 1),
                            static_cast<SHORT>(top_ + rows_ - 1)};
  CHAR_INFO blank;
  blank.Char.UnicodeChar = L' ';
  blank.Attributes = fill & pcattributebits;
  ScrollConsoleScreenBufferW(out_, &moved, nullptr, at(0, 0), &blank);
}

void ConsoleOutput::cursor(int row, int column) {
  if (console_) SetConsoleCursorPosition(out_, at(row, column));
}

void ConsoleOutput::send() {
  if (text_.empty()) return;
  writeall(out_, text_.data(), text_.size());
  text_.clear();
}

void ConsoleOutput::finish() {
  // The host may finish the output before the destructor does; the flag makes the second call do
  // nothing.
  if (finished_) return;
  finished_ = true;
  if (console_) {
    SetConsoleTextAttribute(out_, startattributes_);
  } else if (out_ != nullptr) {
    lines_.flush(text_);
    send();
  }
}

void ConsoleOutput::message(const char* text) {
  if (console_) {
    SetConsoleTextAttribute(out_, startattributes_);  // not in the credits' colour
  } else if (out_ != nullptr) {
    // The pending row goes out before the message, so that the two keep their order when both
    // streams lead to the same place.
    lines_.flush(text_);
    send();
  }
  writeerror(text);
}

}  // namespace platform::win32
