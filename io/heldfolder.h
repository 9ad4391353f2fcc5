// A folder held open while files are written into it, and the place a named
// output lands: found once, through the kernel, then used by its descriptor
// alone, so that a folder or link swapped on the way meanwhile changes
// nothing.
#pragma once

#include <sys/stat.h>

#include <string>

namespace io {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(-1); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd);
  // Closed, checked, and no longer this object's to close.
  bool close();

 private:
  int fd_;
};

// Where an output lands: the folder (held, and what it is), the name in it,
// and what stands at that name now (held by an O_PATH descriptor, the file
// itself, not a name), if anything.
struct Place {
  Descriptor folder;
  struct stat folderstat{};
  std::string name;
  Descriptor old;
  struct stat oldstat{};
  bool exists() const { return old.get() >= 0; }
};

// Finds where writing `path` lands: each link met on the way, and one at
// its end, followed only as the kernel's protected_symlinks rule has it
// (io/ownership.h), and then by the kernel; a dangling one at the end to the
// name it points at (the file to be created). The folder is held for
// reading where it can be (so that it can be flushed), else for its path
// alone. False with why: the system's word, or that a link was not followed.
bool findplace(const std::string& path, Place& place, std::string& why);

// Opens the folder named `path` for reading, each link on the way and at its
// end followed only as findplace follows one; its mode and owner in `st`.
bool openfolder(const std::string& path, Descriptor& folder, struct stat& st, std::string& why);

// What stands at `name` in `folder`, held by an O_PATH descriptor that does
// not follow a link; false with errno set (ENOENT: nothing).
bool holdentry(int folder, const std::string& name, Descriptor& entry, struct stat& st);

// The output folder, made where it is missing: the folder it goes in is
// found as every output's is (io/heldfolder.h), each link on the way
// followed only as io/ownership.h allows, and the new folder made in the
// folder so held, not by its path again, so that a link planted part-way
// along it in a shared folder gets nothing made through it. A new folder
// gets 0777 less the umask, as mkdir(1) makes it; whatever stands at the
// name already (a link among them) is io::writefolder's to judge.
bool makefolder(const std::string& output, std::string& why);

}  // namespace io
