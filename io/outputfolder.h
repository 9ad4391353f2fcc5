// A set of files written into one folder as one: all of them or none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace io {

struct FolderFile {
  std::string name;  // a name in the folder, no slashes
  std::string_view bytes;
};

// Writes `files` into the folder `folder` (itself followed if a symlink, as
// the user named it, but in a sticky folder for all only as the kernel's
// protected_symlinks rule follows it) whole or not at all. Every name is
// checked first: a folder there, or another user's file in a sticky folder,
// fails the write before anything is written. Each file is written whole to
// a hidden temporary name beside its own and flushed to disk; then they are
// renamed into place, the ending signals held back meanwhile and a file
// named index.html (the page a visitor asks a folder for) last, each old file
// kept aside until all are placed. Should a rename fail, what was placed is
// taken back and the folder is as it was. A name already in the folder is
// replaced itself: a symlink there is never followed, so a link planted in a
// shared folder cannot turn the write into one elsewhere. A replaced regular
// file hands on its owner, mode, extended attributes and ACL as the single
// file does (io/ownership.h); a new one gets 0666 less the umask. On any
// failure (a file-size limit among them), or SIGINT, SIGTERM or SIGHUP
// before the renames, the folder stays as it was and no temporary is left;
// `why` names the file and what failed.
bool writefolder(const std::string& folder, const std::vector<FolderFile>& files, std::string& why);

}  // namespace io
