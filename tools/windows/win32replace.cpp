/*
 * Gets new content into place of an old file without leaving half-written files behind. A path
 * first becomes a long name; a temporary is then created beside the target, written through its
 * handle, given the old file's attributes and access list, and renamed over the target. The names
 * of unplaced temporaries sit in one list shared with the console handler's thread, so the code
 * touches that list under a single lock. The remaining functions open files for reading, look at
 * what stands at a name and put errors into words.
 */
#include "tools/windows/win32replace.h"

#include <aclapi.h>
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

// Returning FALSE passes the event on to the next handler, by default the one that ends the
// process. The list may be null here, when the handler was waiting for the lock while ~Pending
// deleted it.
BOOL WINAPI removethenend(DWORD) {
  EnterCriticalSection(&lock);
  if (pending != nullptr)
    for (const std::wstring& name : *pending) DeleteFileW(name.c_str());
  if (pending != nullptr) pending->clear();
  LeaveCriticalSection(&lock);
  return FALSE;  // and the program ends as it would have
}

// Holds the lock for a scope. A critical section may be entered again by the thread that owns it,
// so create, place and removeall also work while that thread has a Pending::Hold.
class Held {
 public:
  Held() { EnterCriticalSection(&lock); }
  ~Held() { LeaveCriticalSection(&lock); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

// The caller must hold the lock, and the name must be spelled exactly as create returned it.
void forget(const std::wstring& name) {
  std::erase(*pending, name);
}

}  // namespace

std::optional<std::wstring> longpath(const std::string& path) {
  const std::optional<std::wstring> wide = platform::win32::widenexactly(path);
  if (!wide || wide->empty()) return std::nullopt;
  if (wide->starts_with(L"\\\\?\\") || wide->starts_with(L"\\\\.\\")) return wide;
  // With no buffer the call returns the size including the terminating null; the second call
  // returns the length without it. For C:\a that is 5, then 4, hence the resize.
  const DWORD size = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide->c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return wide;
  full.resize(length);
  if (full.starts_with(L"\\\\.\\") || full.starts_with(L"\\\\?\\")) return full;  // a device, as named
  // A network name loses its two leading backslashes: \\server\share\a becomes
  // \\?\UNC\server\share\a.
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::FILE* openread(const std::wstring& wide) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened at all and would be reported
  // as access denied; with it the folder opens and is told apart below as EISDIR.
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
  return handlestream(file, false);
}

std::FILE* handlestream(HANDLE handle, bool writing) {
  // Once this succeeds the descriptor owns the handle, so a later failure closes the descriptor
  // alone; closing both would close the handle twice.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), (writing ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
  std::FILE* stream = fd >= 0 ? _fdopen(fd, writing ? "wb" : "rb") : nullptr;
  if (stream == nullptr) {
    // Saved because the closing calls may change errno.
    const int error = errno;
    if (fd >= 0) _close(fd);
    else CloseHandle(handle);
    errno = error;
  }
  return stream;
}

std::wstring besidename(const std::wstring& target) {
  static std::mt19937 random{std::random_device{}()};
  constexpr wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::wstring leaf = L".afz";
  // The array's size counts its terminating null, so 37 - 1 leaves 36 characters to choose from.
  for (int i = 0; i < 6; ++i) leaf += letters[random() % (std::size(letters) - 1)];
  const std::size_t slash = target.find_last_of(L"\\/");
  return slash == std::wstring::npos ? leaf : target.substr(0, slash + 1) + leaf;
}

Pending::Pending() {
  // The lock is set up once and never deleted, so a later Pending uses it again. One Pending may
  // exist at a time, as they would share the one list.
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
  // Done without the lock held; a handler already running finishes first or finds the list null.
  SetConsoleCtrlHandler(removethenend, FALSE);
  const Held held;
  delete pending;
  pending = nullptr;
}

HANDLE Pending::create(const std::wstring& target, std::wstring& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = besidename(target);
    // Taken before the file is made, so that the handler cannot run between its creation and its
    // entry in the list.
    const Held held;
    // CREATE_NEW refuses a name already taken, which leads to another try. WRITE_DAC is what
    // carryover needs to set the access list.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      pending->push_back(name);
      return file;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

bool Pending::place(const std::wstring& name, const std::wstring& target) {
  const Held held;
  const bool placed = MoveFileExW(name.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  // After a failed rename the name stays listed, so removeall or the handler still deletes the
  // temporary.
  if (placed) forget(name);
  return placed;
}

bool carryover(HANDLE temporary, const std::wstring& old, DWORD& error) {
  // Its attributes (hidden, system, archive, not indexed), as ReplaceFileW
  // keeps them; read-only is never among them, as such a file is not
  // replaced.
  constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD attributes = GetFileAttributesW(old.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    FILE_BASIC_INFO basic{};
    // Zero in this structure means "leave unchanged", so FILE_ATTRIBUTE_NORMAL stands for none of
    // the kept ones. A hidden, compressed file gives just hidden. The times, left at zero, are not
    // altered.
    basic.FileAttributes = (attributes & kept) != 0 ? attributes & kept : FILE_ATTRIBUTE_NORMAL;
    if (SetFileInformationByHandle(temporary, FileBasicInfo, &basic, sizeof basic) == 0) {
      error = GetLastError();
      return false;
    }
  }
  // Who may read and write it: an access list set on the file itself that
  // inherits nothing from its folder goes over; one that does inherit is what
  // the new file gets from the folder anyway.
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(old.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &descriptor) != ERROR_SUCCESS)
    return true;  // a file system without access lists
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  const bool own = GetSecurityDescriptorControl(descriptor, &control, &revision) != 0 &&
                   (control & SE_DACL_PROTECTED) != 0 && dacl != nullptr;
  const DWORD set = own ? SetSecurityInfo(temporary, SE_FILE_OBJECT,
                                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                          nullptr, dacl, nullptr)
                        : ERROR_SUCCESS;
  // The access list points into the descriptor, so this must come after SetSecurityInfo.
  LocalFree(descriptor);
  if (set != ERROR_SUCCESS) {
    error = set;
    return false;
  }
  return true;
}

Pending::Hold::Hold() { EnterCriticalSection(&lock); }
Pending::Hold::~Hold() { LeaveCriticalSection(&lock); }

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
  // A missing file is a plain "nothing there" with error 0; a missing folder on the way is
  // reported as an error.
  if (why != ERROR_FILE_NOT_FOUND) error = why;
  return std::nullopt;
}

bool islink(const std::wstring& wide, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
  const HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::wstring final(32768, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
  CloseHandle(file);
  if (length == 0 || length >= final.size()) return false;
  final.resize(length);
  // Told apart as Windows tells names apart: without regard to case.
  return CompareStringOrdinal(final.c_str(), static_cast<int>(final.size()), wide.c_str(),
                              static_cast<int>(wide.size()), TRUE) != CSTR_EQUAL;
}

bool heldopen(const std::wstring& wide, DWORD& error) {
  // Asks for the DELETE access a rename needs while sharing everything itself, so a sharing
  // refusal comes from another open handle. Other failures return false with `error` set; success
  // leaves `error` untouched.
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
