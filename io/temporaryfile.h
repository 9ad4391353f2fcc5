// Files written under temporary names in the folder they are to go into, so
// that the old files stay whole until the new ones are complete.
#pragma once

#include <array>
#include <cstddef>

#include "io/endingsignals.h"

namespace io {

// The temporaries of one write, in a folder held open by its descriptor
// (`folder`, which the caller keeps open for the object's lifetime): each is
// created at once under a short hidden name, ".afz" and six letters or
// digits, and removed through the folder (never by a path, which a swapped
// folder on the way would turn elsewhere) when the object goes, unless it
// was noted as placed meanwhile. SIGINT, SIGTERM or SIGHUP ending the
// program removes them too (a signal the program ignores stays ignored), and
// a file-size limit fails a write instead of ending the program. One object
// at a time in a process.
class TemporaryFiles {
 public:
  // As many as a write may hold: a page is a handful of files, and each
  // replaced one may need a second name to be set aside under.
  static constexpr std::size_t most = 32;
  // A name: ".afz", six letters or digits and the terminating NUL, 11 bytes,
  // so that any name short enough for its folder leaves room for it.
  static constexpr std::size_t namesize = 11;

  explicit TemporaryFiles(int folder);
  ~TemporaryFiles();
  TemporaryFiles(const TemporaryFiles&) = delete;
  TemporaryFiles& operator=(const TemporaryFiles&) = delete;

  // A new temporary (0666 less the umask, as any new file), open for
  // writing, its descriptor the caller's to close; -1 with errno set. Its
  // number is count() - 1 after.
  int create();
  std::size_t count() const { return count_; }
  const char* name(std::size_t i) const { return names_[i].data(); }
  // Renamed into place: no longer to be removed. `pending` says it is again
  // (renamed back under its own name).
  void placed(std::size_t i);
  void pending(std::size_t i);

 private:
  int folder_;
  std::size_t count_ = 0;
  std::array<std::array<char, namesize>, most> names_{};
  FileSizeLimitAsError sizelimit_;
};

}  // namespace io
