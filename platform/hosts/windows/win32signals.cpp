#include "platform/hosts/windows/win32signals.h"

#include <atomic>

#include "platform/host.h"

namespace platform::win32::signals {
namespace {
// The POSIX signals a shell would report for the same events.
constexpr int sighup = 1, sigint = 2, sigterm = 15;
// Windows ends the process about five seconds after a close event.
constexpr DWORD closewaitms = 4000;

std::atomic<int> caught{0};
HANDLE wake = nullptr, done = nullptr;

int signalfor(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return sigint;
    case CTRL_CLOSE_EVENT: return sighup;
    default: return sigterm;  // log-off, shutdown
  }
}

BOOL WINAPI handle(DWORD event) {
  const int signal = signalfor(event);
  int none = 0;
  if (!caught.compare_exchange_strong(none, signal)) ExitProcess(static_cast<UINT>(status::signalbase + signal));
  SetEvent(wake);
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) WaitForSingleObject(done, closewaitms);
  return TRUE;
}
}  // namespace

void install() {
  if (wake == nullptr) wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (done == nullptr) done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(handle, TRUE);
}

int pending() { return caught.load(); }
HANDLE wakeevent() { return wake; }
void finished() {
  if (done != nullptr) SetEvent(done);
}

}  // namespace platform::win32::signals
