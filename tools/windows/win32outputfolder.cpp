// A page folder written as one on Windows (io/outputfolder.h): every file is
// written whole to a temporary beside its own name and flushed to disk
// before any is put in place, and a Ctrl+C meanwhile leaves the folder as it
// was. What stands at a name is replaced itself: a junction or symbolic link
// planted there is opened as the link (FILE_FLAG_OPEN_REPARSE_POINT) and
// never followed, so the write cannot land where the link points.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "io/failure.h"
#include "io/outputfolder.h"
#include "platform/hosts/windows/win32text.h"
#include "tools/windows/win32replace.h"

namespace io {
namespace {

constexpr std::size_t mostfiles = 16;  // a page is a handful of files, as on Linux

// What stands at one of the folder's names.
struct Standing {
  bool exists = false;
  bool link = false;  // a junction or symbolic link, itself to be replaced
};

bool standing(const std::wstring& name, const std::string& shown, Standing& found, std::string& why) {
  DWORD error = 0;
  const std::optional<DWORD> attributes = tools::win32::attributes(name, error);
  if (!attributes) {
    if (error != 0 && error != ERROR_PATH_NOT_FOUND)
      return io::failwith(why, shown + ": " + tools::win32::filefailure(error));
    return true;
  }
  found.exists = true;
  found.link = (*attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (!found.link && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return io::failwith(why, shown + ": " + std::strerror(EISDIR));
  if (!found.link && (*attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return io::failwith(why, shown + ": " + platform::win32::systemmessage(ERROR_ACCESS_DENIED) +
                                 " (the file is read-only: clear Read-only in its Properties to replace it)");
  if (tools::win32::heldopen(name, error)) return io::failwith(why, shown + ": " + tools::win32::filefailure(error));
  return true;
}

bool writewhole(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD wrote = 0;
    if (WriteFile(file, bytes.data(), part, &wrote, nullptr) == 0) return false;
    if (wrote == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(wrote);
  }
  return true;
}

// A link at the name goes, not what it points at: a junction is an empty
// folder to Windows' calls, removed as one, a symbolic link to a file as a
// file; MoveFileExW then puts the page's file there.
bool unlink(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? RemoveDirectoryW(name.c_str()) != 0
                                                       : DeleteFileW(name.c_str()) != 0;
}

}  // namespace

bool writefolder(const std::string& folder, const std::vector<FolderFile>& files, std::string& why) {
  if (files.size() > mostfiles) return io::failwith(why, folder + ": " + std::strerror(E2BIG));
  const std::optional<std::wstring> wide = tools::win32::longpath(folder);
  if (!wide) return io::failwith(why, folder + ": " + std::strerror(EINVAL));
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return io::failwith(why, folder + ": " + tools::win32::filefailure(GetLastError()));
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return io::failwith(why, folder + ": " + std::strerror(ENOTDIR));
  std::vector<Standing> found(files.size());
  std::vector<std::wstring> names(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    names[i] = *wide + L"\\" + platform::win32::widen(files[i].name);
    if (!standing(names[i], folder + "\\" + files[i].name, found[i], why)) return false;
  }
  tools::win32::Pending pending;
  std::vector<std::wstring> temporaries(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string shown = folder + "\\" + files[i].name;
    const HANDLE file = pending.create(names[i], temporaries[i]);
    if (file == INVALID_HANDLE_VALUE)
      return io::failwith(why, shown + ": creating a file beside it: " + tools::win32::filefailure(GetLastError()));
    DWORD error = 0;
    if (found[i].exists && !found[i].link && !tools::win32::carryover(file, names[i], error)) {
      CloseHandle(file);
      return io::failwith(why, shown + ": keeping the file's attributes and access: " +
                                   platform::win32::systemmessage(error));
    }
    const bool written = writewhole(file, files[i].bytes);
    const DWORD writeerror = GetLastError();
    const bool flushed = written && FlushFileBuffers(file) != 0;
    const DWORD flusherror = GetLastError();
    const bool closed = CloseHandle(file) != 0;
    if (!written) return io::failwith(why, shown + ": " + platform::win32::systemmessage(writeerror));
    if (!flushed) return io::failwith(why, shown + ": flushing to disk: " + platform::win32::systemmessage(flusherror));
    if (!closed) return io::failwith(why, shown + ": " + platform::win32::systemmessage(GetLastError()));
  }
  // index.html, the page a visitor asks a folder for, is placed last: until
  // it is, a visitor still gets the old page whole.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (files[i].name != "index.html") order.push_back(i);
  for (std::size_t i = 0; i < files.size(); ++i)
    if (files[i].name == "index.html") order.push_back(i);
  for (const std::size_t i : order) {
    const std::string shown = folder + "\\" + files[i].name;
    if (found[i].link && !unlink(names[i]))
      return io::failwith(why, shown + ": " + tools::win32::filefailure(GetLastError()));
    if (!pending.place(temporaries[i], names[i]))
      return io::failwith(why, shown + ": renaming into place: " + tools::win32::filefailure(GetLastError()));
  }
  return true;
}

}  // namespace io
