/*
 * Puts a pipe between the standard streams and the console. The constructor points each stream
 * that is a console at the pipe's write end and starts a thread, which reads the other end,
 * converts the text and writes it to the console. The handles and the thread are globals, set
 * before the thread starts. The destructor closes the write ends, which is what lets the thread
 * finish.
 */
#include "tools/windows/win32consoletext.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

namespace tools::win32 {
namespace {

HANDLE console = INVALID_HANDLE_VALUE;
HANDLE pipereader = INVALID_HANDLE_VALUE;
std::thread writer;

bool isconsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// How many bytes at the end of `bytes` begin a UTF-8 sequence that the next
// read completes.
std::size_t unfinished(const std::string& bytes) {
  // Three bytes back is enough, since a UTF-8 sequence has at most four. A read ending in E2 82
  // meets the lead E2 at back 2 with length 3, so 2 bytes are held; once AC follows, back is 3 and
  // nothing is held.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) != 0x80) {
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      return length > back ? back : 0;
    }
  }
  return 0;
}

void writewide(const std::string& utf8) {
  if (utf8.empty()) return;
  // The first call only measures; the second fills the string.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  // WriteConsoleW may take only part of the text, so the rest is offered again.
  for (std::size_t at = 0; at < wide.size();) {
    DWORD wrote = 0;
    if (WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(wide.size() - at), &wrote, nullptr) == 0 ||
        wrote == 0)
      return;
    at += wrote;
  }
}

void pass() {
  std::string pending;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipereader, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
    pending.append(buffer, got);
    const std::size_t keep = unfinished(pending);
    writewide(pending.substr(0, pending.size() - keep));
    pending.erase(0, pending.size() - keep);
  }
  // Whatever is left at the end is a sequence that was never completed; it is written rather than
  // dropped.
  writewide(pending);
  CloseHandle(pipereader);
}

}  // namespace

ConsoleText::ConsoleText() {
  _setmode(_fileno(stdout), _O_BINARY);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE), err = GetStdHandle(STD_ERROR_HANDLE);
  const bool outconsole = isconsole(out), errconsole = isconsole(err);
  if (!outconsole && !errconsole) return;
  HANDLE pipewriter = INVALID_HANDLE_VALUE;
  if (CreatePipe(&pipereader, &pipewriter, nullptr, 0) == 0) return;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(pipewriter), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(pipewriter);
    CloseHandle(pipereader);
    return;
  }
  console = outconsole ? out : err;
  // Both onto the one pipe when both are the console, so that what is
  // written to each arrives in the order it was written.
  if (outconsole) {
    std::fflush(stdout);
    _dup2(fd, _fileno(stdout));
    // Without a buffer, text on stdout enters the pipe at once and keeps its order with stderr.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  }
  if (errconsole) {
    std::fflush(stderr);
    _dup2(fd, _fileno(stderr));
  }
  // The streams hold duplicates by now. Left open, this descriptor would keep the pipe alive and
  // the destructor's join would never return.
  _close(fd);
  writer = std::thread(pass);
}

ConsoleText::~ConsoleText() {
  if (!writer.joinable()) return;
  std::fflush(stdout);
  std::fflush(stderr);
  _close(_fileno(stdout));
  _close(_fileno(stderr));
  writer.join();
}

bool consoleofitsown() {
  // Two slots suffice: the call returns the full count even when the list does not fit.
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace tools::win32
