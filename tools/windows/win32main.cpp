// af-zirud-picture.exe: Windows hands the program its arguments in UTF-16;
// the tool takes them as UTF-8, as on Linux, so that a photo named in any
// script reaches it whole. One argument that names a file and no command is
// a photo dropped on the program in Explorer: it is made into af-zirud.000
// beside the photo.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/hosts/windows/win32text.h"
#include "tools/windows/win32consoletext.h"

// The tool's own main (tools/af-zirud-picture.cpp), which takes UTF-8.
int afz_utf8main(int argc, char** argv);

namespace {

int runtool(std::vector<std::string> args) {
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  return afz_utf8main(static_cast<int>(args.size()), pointers.data());
}

// A lone argument that is a file, neither a command nor an option: what
// Explorer passes for a file dropped on the program.
bool isdropped(const std::vector<std::wstring>& args) {
  if (args.size() != 2 || args[1].empty() || args[1][0] == L'-') return false;
  for (const wchar_t* command : {L"make", L"render", L"check", L"page", L"record"})
    if (args[1] == command) return false;
  const DWORD attributes = GetFileAttributesW(args[1].c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The show's picture file beside the dropped one.
std::wstring besidedropped(const std::wstring& dropped) {
  std::wstring full(32768, L'\0');
  const DWORD length = GetFullPathNameW(dropped.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full.resize(length > 0 && length < 32768 ? length : 0);
  if (full.empty()) full = dropped;
  const std::size_t slash = full.find_last_of(L"\\/");
  return (slash == std::wstring::npos ? std::wstring() : full.substr(0, slash + 1)) + L"af-zirud.000";
}

int makedropped(const std::wstring& dropped) {
  const std::wstring picture = besidedropped(dropped);
  const std::string name = platform::win32::narrow(picture);
  const int status = runtool({"af-zirud-picture", "make", platform::win32::narrow(dropped), name});
  if (status == 0)
    std::fprintf(stderr, "af-zirud-picture: made %s; af-zirud.exe shows it when it stands beside the program\n",
                 name.c_str());
  std::fflush(stderr);
  return status;
}

// A console window opened for the program alone closes as it ends: it is
// kept until the user has read what it says.
void holdwindow() {
  if (!tools::win32::consoleofitsown()) return;
  std::fputs("Press Enter to close this window.\n", stderr);
  std::fflush(stderr);
  for (int c = std::getchar(); c != EOF && c != '\n';) c = std::getchar();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const tools::win32::ConsoleText console;
  const std::vector<std::wstring> wide(argv, argv + argc);
  if (isdropped(wide)) {
    const int status = makedropped(wide[1]);
    holdwindow();
    return status;
  }
  std::vector<std::string> args;
  for (const std::wstring& arg : wide) args.push_back(platform::win32::narrow(arg));
  return runtool(args);
}
