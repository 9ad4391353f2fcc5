// A page folder written as one on Windows (io/outputfolder.h): every file is
// written whole to a temporary beside its own name and flushed to disk
// before any is put in place, and a Ctrl+C meanwhile leaves the folder as it
// was; then each old file is moved aside and its new one put in its place,
// index.html last, all taken back should one fail. What stands at a name is
// replaced itself: a junction or symbolic link planted there is looked at as
// the link (FILE_FLAG_OPEN_REPARSE_POINT) and moved aside as one, never
// followed, so the write cannot land where the link points.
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
  found.link = tools::win32::islink(name, *attributes);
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
  // Each old file (or link) is moved aside before its new one goes in, and
  // all of them stay there until every new file is in place: should a
  // rename fail, what was placed is taken back and the folder is as it was.
  // Ctrl+C waits meanwhile, so that it never finds the folder half placed.
  const tools::win32::Pending::Hold held;
  std::vector<std::wstring> aside(files.size());
  std::vector<std::size_t> placed;
  auto takeback = [&] {
    for (auto j = placed.rbegin(); j != placed.rend(); ++j) {
      DeleteFileW(names[*j].c_str());
      if (!aside[*j].empty()) MoveFileExW(aside[*j].c_str(), names[*j].c_str(), 0);
    }
  };
  for (const std::size_t i : order) {
    const std::string shown = folder + "\\" + files[i].name;
    // A link is not moved aside (Wine would move what it points at): it goes,
    // replaced by the rename itself, or removed first where it is a junction,
    // which no rename replaces.
    if (found[i].link && (GetFileAttributesW(names[i].c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        RemoveDirectoryW(names[i].c_str()) == 0) {
      const DWORD error = GetLastError();
      takeback();
      return io::failwith(why, shown + ": " + tools::win32::filefailure(error));
    }
    if (found[i].exists && !found[i].link) {
      aside[i] = tools::win32::besidename(names[i]);
      if (MoveFileExW(names[i].c_str(), aside[i].c_str(), 0) == 0) {
        const DWORD error = GetLastError();
        takeback();
        return io::failwith(why, shown + ": moving the old file aside: " + tools::win32::filefailure(error));
      }
    }
    if (!pending.place(temporaries[i], names[i])) {
      const DWORD error = GetLastError();
      if (!aside[i].empty()) MoveFileExW(aside[i].c_str(), names[i].c_str(), 0);
      takeback();
      return io::failwith(why, shown + ": renaming into place: " + tools::win32::filefailure(error));
    }
    placed.push_back(i);
  }
  for (const std::wstring& old : aside)
    if (!old.empty()) DeleteFileW(old.c_str());  // a regular file of the folder's, never a link
  return true;
}

}  // namespace io
