#include "io/outputfile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/endingsignals.h"
#include "io/failure.h"
#include "io/heldfolder.h"
#include "io/ownership.h"
#include "io/temporaryfile.h"

namespace io {
namespace {
using Body = std::function<bool(std::FILE*, std::string&)>;

// Runs the body and pushes its bytes out of the stream's buffer (and, with
// `sync`, out of the kernel's onto the disk).
bool writeall(std::FILE* out, const Body& body, bool sync, std::string& why) {
  if (!body(out, why)) return false;
  if (std::fflush(out) != 0 || std::ferror(out)) return failwitherrno(why);
  if (sync && ::fsync(::fileno(out)) != 0) return failwitherrno(why, "flushing to disk");
  return true;
}

bool closechecked(std::FILE* out, bool ok, std::string& why) {
  if (std::fclose(out) != 0 && ok) return failwitherrno(why);
  return ok;
}

std::string hardlinknote(nlink_t links) {
  const nlink_t others = links - 1;
  return "written as a new file; its " + std::to_string(others) + " other hard link" + (others > 1 ? "s" : "") +
         " keep" + (others > 1 ? "" : "s") + " the old contents";
}

// Written beside its name, flushed, and renamed over it: the old file, if
// any, stays whole until the new one is. Only a file that replaces another
// waits for the disk first (fsync: some 3 ms here, 10 for a file just
// made): without it a crash soon after the rename could leave an empty file
// where the old one was. A name that was free has nothing to lose; after a
// crash it holds the new file, or is empty or free again, as with `>`.
bool replace(Place& place, const Body& body, std::string& why, std::string* note) {
  const int folder = place.folder.get();
  TemporaryFiles temporary(folder);
  const int fd = temporary.create();
  if (fd < 0) return failwitherrno(why, "creating a file beside it");
  std::FILE* out = nullptr;
  const bool kept = !place.exists() || keepownerandmode(fd, place.old.get(), place.folderstat, place.oldstat, why);
  if (!kept || (out = ::fdopen(fd, "wb")) == nullptr) {
    if (kept) failwitherrno(why);
    ::close(fd);
    return false;
  }
  if (!closechecked(out, writeall(out, body, place.exists(), why), why)) return false;
  {
    const SignalsHeld held;
    if (::renameat(folder, temporary.name(0), folder, place.name.c_str()) != 0)
      return failwitherrno(why, "renaming into place");
    temporary.placed(0);
  }
  if (place.exists() && place.oldstat.st_nlink > 1 && note != nullptr) *note = hardlinknote(place.oldstat.st_nlink);
  return true;
}

// Devices and FIFOs are written where they are: a rename would put a regular
// file in their place.
bool writedirectly(const Place& place, const Body& body, std::string& why) {
  const int fd = ::openat(place.folder.get(), place.name.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (out == nullptr) {
    failwitherrno(why);
    if (fd >= 0) ::close(fd);
    return false;
  }
  return closechecked(out, writeall(out, body, false, why), why);
}

bool writeplace(Place& place, const Body& body, std::string& why, std::string* note) {
  if (!place.exists()) return replace(place, body, why, note);
  const struct stat& old = place.oldstat;
  if (S_ISDIR(old.st_mode)) return failwith(why, std::strerror(EISDIR));
  if (!S_ISREG(old.st_mode)) return writedirectly(place, body, why);
  // A file the user may not write stays unwritten, as with `>`, even where the
  // folder would let a rename replace it; so does one the sticky folder keeps
  // for its owner.
  if (::faccessat(place.folder.get(), place.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    return failwitherrno(why);
  if (!mayreplace(place.folderstat, old)) return failwith(why, errortext(notreplaceable, EPERM));
  return replace(place, body, why, note);
}

}  // namespace

bool writeoutput(const std::string& path, const Body& body, std::string& why, std::string* note) {
  const FileSizeLimitAsError sizelimit;
  if (path == "-") return writeall(stdout, body, false, why);
  Place place;
  return findplace(path, place, why) && writeplace(place, body, why, note);
}

}  // namespace io
