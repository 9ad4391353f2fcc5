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
// the user named it). Each file is written whole to a hidden temporary name
// beside its own and flushed to disk; only when all are written are they
// renamed into place, the ending signals held back meanwhile. A name already
// in the folder is replaced itself: a symlink there is never followed, so a
// link planted in a shared folder cannot turn the write into one elsewhere.
// A replaced regular file keeps its permission bits (without set-ID bits)
// and, where allowed, its owner; a new one gets 0666 less the umask. On any
// failure, or SIGINT, SIGTERM or SIGHUP before the renames, the folder stays
// as it was and no temporary is left; `why` names the file and what failed.
bool writefolder(const std::string& folder, const std::vector<FolderFile>& files, std::string& why);

}  // namespace io
