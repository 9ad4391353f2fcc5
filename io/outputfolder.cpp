#include "io/outputfolder.h"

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

// Each file may take a second temporary name, to set its old one aside under.
constexpr std::size_t mostfiles = TemporaryFiles::most / 2;
// The page a visitor asks the folder for: placed last, once all it links are.
constexpr char entrypage[] = "index.html";

bool writewhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

// One file of the folder: what stood at its name before, and how its new
// one was put there, so that it can be taken back.
struct Entry {
  const FolderFile* file;
  std::string shown;  // folder/name, as the user is told of it
  Descriptor old;
  struct stat oldstat{};
  bool existed = false;
  std::size_t temporary = 0;
  enum { waiting, fresh, exchanged, setaside } how = waiting;
  std::size_t aside = 0;
};

class Placing {
 public:
  Placing(int folder, TemporaryFiles& temporaries) : folder_(folder), temporaries_(temporaries) {}

  // Puts the new file at its name, the old one (if any) kept under a
  // temporary name until the whole folder is placed; false with errno set.
  bool place(Entry& e) {
    const char* from = temporaries_.name(e.temporary);
    const char* to = e.file->name.c_str();
    if (!e.existed) {
      if (::renameat2(folder_, from, folder_, to, RENAME_NOREPLACE) != 0) {
        // A file system without it (NFS, say): the name was free a moment ago.
        struct stat now;
        if (errno != EINVAL) return false;
        if (::fstatat(folder_, to, &now, AT_SYMLINK_NOFOLLOW) == 0) return errno = EEXIST, false;
        if (::renameat(folder_, from, folder_, to) != 0) return false;
      }
      temporaries_.placed(e.temporary);
      e.how = Entry::fresh;
      return true;
    }
    // Swapped with the old file in one step, which then waits under the
    // temporary's name; where the file system cannot swap, the old file is
    // renamed aside first.
    if (::renameat2(folder_, from, folder_, to, RENAME_EXCHANGE) == 0) {
      e.how = Entry::exchanged;
      struct stat out;
      // A folder raced in after the check is no old page file: put back.
      if (::fstatat(folder_, from, &out, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(out.st_mode)) return errno = EISDIR, false;
      return true;
    }
    if (errno != EINVAL) return false;
    const int reserved = temporaries_.create();
    if (reserved < 0) return false;
    ::close(reserved);
    e.aside = temporaries_.count() - 1;
    if (::renameat(folder_, to, folder_, temporaries_.name(e.aside)) != 0) return false;
    e.how = Entry::setaside;
    if (::renameat(folder_, from, folder_, to) != 0) return false;
    temporaries_.placed(e.temporary);
    return true;
  }

  // Takes a placed file back out and puts its old one back; false with errno.
  bool takeback(Entry& e) {
    const char* name = e.file->name.c_str();
    switch (e.how) {
      case Entry::waiting: return true;
      case Entry::fresh: return ::unlinkat(folder_, name, 0) == 0;
      case Entry::exchanged:
        return ::renameat2(folder_, temporaries_.name(e.temporary), folder_, name, RENAME_EXCHANGE) == 0;
      case Entry::setaside:
        if (::renameat(folder_, temporaries_.name(e.aside), folder_, name) != 0) return false;
        temporaries_.placed(e.aside);
        return true;
    }
    return true;
  }

 private:
  int folder_;
  TemporaryFiles& temporaries_;
};

// What stands at each name now, each checked to be one that a rename can
// replace: no folder there, and no other user's file in a sticky folder.
bool checknames(int folder, const struct stat& folderstat, std::vector<Entry>& entries, std::string& why) {
  for (Entry& e : entries) {
    e.existed = holdentry(folder, e.file->name, e.old, e.oldstat);
    if (!e.existed && errno != ENOENT) return failwith(why, errortext(e.shown, errno));
    if (!e.existed) continue;
    if (S_ISDIR(e.oldstat.st_mode)) return failwith(why, errortext(e.shown, EISDIR));
    if (!mayreplace(folderstat, e.oldstat))
      return failwith(why, errortext(e.shown + ": another user's, in a sticky folder", EPERM));
  }
  return true;
}

bool writetemporary(const struct stat& folderstat, TemporaryFiles& temporaries, Entry& e, std::string& why) {
  Descriptor out(temporaries.create());
  e.temporary = temporaries.count() - 1;
  if (out.get() < 0) return failwith(why, errortext(e.shown + ": creating a file beside it", errno));
  std::string reason;
  if (e.existed && S_ISREG(e.oldstat.st_mode) &&
      !keepownerandmode(out.get(), e.old.get(), folderstat, e.oldstat, reason))
    return failwith(why, e.shown + ": " + reason);
  if (!writewhole(out.get(), e.file->bytes)) return failwith(why, errortext(e.shown, errno));
  if (::fsync(out.get()) != 0) return failwith(why, errortext(e.shown + ": flushing to disk", errno));
  if (!out.close()) return failwith(why, errortext(e.shown, errno));
  return true;
}

// The files in the order they are placed: the entry page last.
std::vector<Entry> entriesof(const std::string& folder, const std::vector<FolderFile>& files) {
  std::vector<Entry> entries(files.size());
  std::size_t at = 0;
  for (const bool last : {false, true})
    for (const FolderFile& file : files)
      if ((file.name == entrypage) == last) {
        entries[at].file = &file;
        entries[at++].shown = folder + "/" + file.name;
      }
  return entries;
}

// All placed, or what was placed taken back.
bool placeall(int folder, TemporaryFiles& temporaries, std::vector<Entry>& entries, std::string& why) {
  Placing placing(folder, temporaries);
  // The renames as one step: a signal now waits until the folder is whole.
  const SignalsHeld held;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (placing.place(entries[i])) continue;
    std::string reason = errortext(entries[i].shown + ": renaming into place", errno);
    for (std::size_t j = i + 1; j-- > 0;)
      if (!placing.takeback(entries[j])) {
        reason += "; the earlier " + entries[j].shown + " could not be put back: " + std::strerror(errno);
        break;
      }
    return failwith(why, reason);
  }
  return true;
}

}  // namespace

bool writefolder(const std::string& folder, const std::vector<FolderFile>& files, std::string& why) {
  if (files.size() > mostfiles) return failwith(why, errortext(folder, E2BIG));
  Descriptor dir;
  struct stat dirstat;
  std::string reason;
  if (!openfolder(folder, dir, dirstat, reason)) return failwith(why, folder + ": " + reason);
  std::vector<Entry> entries = entriesof(folder, files);
  if (!checknames(dir.get(), dirstat, entries, why)) return false;
  TemporaryFiles temporaries(dir.get());
  for (Entry& e : entries)
    if (!writetemporary(dirstat, temporaries, e, why)) return false;
  if (!placeall(dir.get(), temporaries, entries, why)) return false;
  // The new names themselves on disk, as the files' contents are.
  if (::fsync(dir.get()) != 0 && errno != EINVAL) return failwith(why, errortext(folder + ": flushing to disk", errno));
  return true;
}

}  // namespace io
