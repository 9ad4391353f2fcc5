// Output files as Windows users expect them (io/outputfile.h): "-" is
// standard output, in binary; a device (\\.\NUL) is written where it is; a
// file is written to a temporary beside it, given the replaced file's
// attributes and access list as ReplaceFileW would keep them, flushed to
// disk and put in place by MoveFileExW, written through. Nothing is written
// over a read-only file or one another program holds open, and the old file
// stays whole through any failure or Ctrl+C.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "io/failure.h"
#include "io/outputfile.h"
#include "platform/hosts/windows/win32text.h"
#include "tools/windows/win32replace.h"

namespace io {
namespace {

using Body = std::function<bool(std::FILE*, std::string&)>;

bool writeall(std::FILE* out, const Body& body, std::string& why) {
  if (!body(out, why)) return false;
  if (std::fflush(out) != 0 || std::ferror(out)) return io::failwith(why, std::strerror(errno));
  return true;
}

bool writedirectly(const std::wstring& device, const Body& body, std::string& why) {
  const HANDLE file = CreateFileW(device.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return io::failwith(why, tools::win32::filefailure(GetLastError()));
  std::FILE* out = tools::win32::handlestream(file, true);
  if (out == nullptr) return io::failwith(why, std::strerror(errno));
  const bool written = writeall(out, body, why);
  if (std::fclose(out) != 0 && written) return io::failwith(why, std::strerror(errno));
  return written;
}

// Where a link at `target` leads (a symbolic link is followed to the file it
// names, as on Linux); none with `error` set when it leads nowhere.
std::optional<std::wstring> followed(const std::wstring& target, DWORD& error) {
  const HANDLE file = CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return std::nullopt;
  }
  std::wstring final(32768, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
  error = GetLastError();
  CloseHandle(file);
  if (length == 0 || length >= final.size()) return std::nullopt;
  final.resize(length);
  return final;
}

bool replace(const std::wstring& target, bool replaces, const Body& body, std::string& why) {
  tools::win32::Pending pending;
  std::wstring name;
  const HANDLE file = pending.create(target, name);
  if (file == INVALID_HANDLE_VALUE)
    return io::failwith(why, "creating a file beside it: " + tools::win32::filefailure(GetLastError()));
  DWORD error = 0;
  if (replaces && !tools::win32::carryover(file, target, error)) {
    CloseHandle(file);
    return io::failwith(why, "keeping the file's attributes and access: " + platform::win32::systemmessage(error));
  }
  std::FILE* out = tools::win32::handlestream(file, true);
  if (out == nullptr) return io::failwith(why, std::strerror(errno));
  bool ok = writeall(out, body, why);
  if (ok && FlushFileBuffers(file) == 0)
    ok = io::failwith(why, "flushing to disk: " + platform::win32::systemmessage(GetLastError()));
  if (std::fclose(out) != 0 && ok) ok = io::failwith(why, std::strerror(errno));
  if (!ok) return false;
  if (!pending.place(name, target))
    return io::failwith(why, "renaming into place: " + tools::win32::filefailure(GetLastError()));
  return true;
}

}  // namespace

bool writeoutput(const std::string& path, const Body& body, std::string& why, std::string* /*note*/) {
  if (path == "-") return writeall(stdout, body, why);
  std::optional<std::wstring> target = tools::win32::longpath(path);
  if (!target) return io::failwith(why, std::strerror(EINVAL));
  if (target->starts_with(L"\\\\.\\")) return writedirectly(*target, body, why);
  DWORD error = 0;
  std::optional<DWORD> found = tools::win32::attributes(*target, error);
  if (found && tools::win32::islink(*target, *found)) {
    target = followed(*target, error);
    if (!target) return io::failwith(why, tools::win32::filefailure(error));
    found = tools::win32::attributes(*target, error);
  }
  if (!found && error != 0 && error != ERROR_PATH_NOT_FOUND)
    return io::failwith(why, tools::win32::filefailure(error));
  if (found && (*found & FILE_ATTRIBUTE_DIRECTORY) != 0) return io::failwith(why, std::strerror(EISDIR));
  // A read-only file stays unwritten, as with `>`, though a rename could
  // replace it.
  if (found && (*found & FILE_ATTRIBUTE_READONLY) != 0)
    return io::failwith(why, platform::win32::systemmessage(ERROR_ACCESS_DENIED) +
                                 " (the file is read-only: clear Read-only in its Properties to replace it)");
  if (found && tools::win32::heldopen(*target, error)) return io::failwith(why, tools::win32::filefailure(error));
  return replace(*target, found.has_value(), body, why);
}

}  // namespace io
