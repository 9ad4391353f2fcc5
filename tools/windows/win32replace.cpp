#include "tools/windows/win32replace.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <random>
#include <vector>

#include "platform/hosts/windows/win32text.h"

namespace tools::win32 {
namespace {

// The temporaries not yet in place, shared with the console's handler,
// which runs on a thread of its own.
CRITICAL_SECTION lock;
std::vector<std::wstring>* pending = nullptr;

BOOL WINAPI removethenend(DWORD) {
  EnterCriticalSection(&lock);
  if (pending != nullptr)
    for (const std::wstring& name : *pending) DeleteFileW(name.c_str());
  if (pending != nullptr) pending->clear();
  LeaveCriticalSection(&lock);
  return FALSE;  // and the program ends as it would have
}

class Held {
 public:
  Held() { EnterCriticalSection(&lock); }
  ~Held() { LeaveCriticalSection(&lock); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

void forget(const std::wstring& name) {
  std::erase(*pending, name);
}

}  // namespace

std::optional<std::wstring> longpath(const std::string& path) {
  const std::optional<std::wstring> wide = platform::win32::widenexactly(path);
  if (!wide || wide->empty()) return std::nullopt;
  if (wide->starts_with(L"\\\\?\\") || wide->starts_with(L"\\\\.\\")) return wide;
  const DWORD size = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide->c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return wide;
  full.resize(length);
  if (full.starts_with(L"\\\\.\\") || full.starts_with(L"\\\\?\\")) return full;  // a device, as named
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::FILE* openread(const std::wstring& wide) {
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
            : error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? EACCES
                                                                               : EIO;
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    errno = EISDIR;
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  std::FILE* stream = fd >= 0 ? _fdopen(fd, "rb") : nullptr;
  if (stream == nullptr) {
    const int error = errno;
    if (fd >= 0) _close(fd);
    else CloseHandle(file);
    errno = error;
  }
  return stream;
}

std::wstring besidename(const std::wstring& target) {
  static std::mt19937 random{std::random_device{}()};
  constexpr wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::wstring leaf = L".afz";
  for (int i = 0; i < 6; ++i) leaf += letters[random() % (std::size(letters) - 1)];
  const std::size_t slash = target.find_last_of(L"\\/");
  return slash == std::wstring::npos ? leaf : target.substr(0, slash + 1) + leaf;
}

Pending::Pending() {
  static const bool ready = [] {
    InitializeCriticalSection(&lock);
    return true;
  }();
  (void)ready;
  const Held held;
  pending = new std::vector<std::wstring>;
  SetConsoleCtrlHandler(removethenend, TRUE);
}

Pending::~Pending() {
  removeall();
  SetConsoleCtrlHandler(removethenend, FALSE);
  const Held held;
  delete pending;
  pending = nullptr;
}

HANDLE Pending::create(const std::wstring& target, std::wstring& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = besidename(target);
    const Held held;
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      pending->push_back(name);
      return file;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

bool Pending::place(const std::wstring& name, const std::wstring& target, bool replaces) {
  const Held held;
  // ReplaceFileW keeps what Windows keeps of a replaced file: its attributes,
  // its security (owner and access list), its creation time and its streams.
  const bool placed = replaces ? ReplaceFileW(target.c_str(), name.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                              nullptr, nullptr) != 0
                               : MoveFileExW(name.c_str(), target.c_str(),
                                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (placed) forget(name);
  return placed;
}

void Pending::removeall() {
  const Held held;
  for (const std::wstring& name : *pending) DeleteFileW(name.c_str());
  pending->clear();
}

std::string filefailure(DWORD code) {
  const std::string said = platform::win32::systemmessage(code);
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_USER_MAPPED_FILE)
    return said + " (another program has it open: close it there and try again)";
  return said;
}

std::optional<DWORD> attributes(const std::wstring& wide, DWORD& error) {
  error = 0;
  const DWORD found = GetFileAttributesW(wide.c_str());
  if (found != INVALID_FILE_ATTRIBUTES) return found;
  const DWORD why = GetLastError();
  if (why != ERROR_FILE_NOT_FOUND) error = why;
  return std::nullopt;
}

bool heldopen(const std::wstring& wide, DWORD& error) {
  const HANDLE file = CreateFileW(wide.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                  nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

}  // namespace tools::win32
