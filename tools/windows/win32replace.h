// What the Windows writers of the picture tool share: long names, the
// temporaries beside a target and their removal at Ctrl+C, and the one line
// that tells why a file could not be replaced.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tools::win32 {

// `path` (UTF-8) as Windows' wide name, made absolute and given the prefix
// \\?\ (so that no 260-character limit applies and no name is read as a
// device, CON or NUL, or trimmed of its trailing dots and spaces); none for
// bytes that are no UTF-8.
std::optional<std::wstring> longpath(const std::string& path);

// The file at `wide` opened afresh for reading (the tool's reads of its
// inputs, for long names too); null with errno set.
std::FILE* openread(const std::wstring& wide);

// A handle as a binary C stream, for writing or for reading, that closes it;
// null with errno set, the handle then closed.
std::FILE* handlestream(HANDLE handle, bool writing);

// A short hidden name beside `target`'s own, ".afz" and six letters or
// digits, as on Linux.
std::wstring besidename(const std::wstring& target);

// The temporaries being written: each is removed when the console's Ctrl+C,
// Ctrl+Break or close ends the program before it is renamed into place.
// Creating one, renaming it and forgetting it are each done under the
// handler's lock, so the handler never removes a file that is in place.
class Pending {
 public:
  Pending();
  ~Pending();
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;
  // A new temporary beside `target`, open for writing (shared for deletion,
  // so that the handler can remove it while it is open); INVALID_HANDLE_VALUE
  // with GetLastError set.
  HANDLE create(const std::wstring& target, std::wstring& name);
  // Puts the temporary `name` at `target` (MoveFileExW, written through),
  // under the lock; false with GetLastError set. What stands at `target` is
  // replaced itself: a link there is not followed (ReplaceFileW, under Wine,
  // would remove the file a link points at).
  bool place(const std::wstring& name, const std::wstring& target);
  // Removes every temporary not placed.
  void removeall();
  // Keeps the handler waiting for its lifetime, while a set of files is put
  // in place as one.
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  };
};

// What Windows keeps of a replaced file, given to the temporary that
// replaces it before it is put in place: its attributes and the access list
// set on it. False with `error` set.
bool carryover(HANDLE temporary, const std::wstring& old, DWORD& error);

// The one line for a failed Windows call on a file (GetLastError's `code`),
// told in the system's words: a file held open by another program and a
// read-only file say what the user can do about them.
std::string filefailure(DWORD code);

// Where `wide` stands: whether a file, folder or link is there, and its
// attributes; none when nothing is (or with `error` set when that cannot be
// told).
std::optional<DWORD> attributes(const std::wstring& wide, DWORD& error);

// Whether the name `wide` (a long name, as longpath gives) is a link to
// something elsewhere: a junction or symbolic link as Windows shows one (a
// reparse point), or a name whose file Windows finds under another name, as
// Wine shows a Unix symbolic link (a plain file, which a rename or delete of
// the name would act on the file it points at).
bool islink(const std::wstring& wide, DWORD attributes);

// Whether another program holds `wide` open so that it cannot be replaced
// (a viewer without delete sharing); `error` is that refusal's code.
bool heldopen(const std::wstring& wide, DWORD& error);

}  // namespace tools::win32
