// A file written under a temporary name beside the one it is to replace, so
// that the old file stays whole until the new one is complete.
#pragma once

#include <string>

namespace io {

// Created at once, under a short hidden name beside `target`; removed again
// when the object goes without having been renamed over the target, and also
// when SIGINT, SIGTERM or SIGHUP ends the program while it is there (a signal
// the program ignores stays ignored). One at a time in a process.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Its descriptor, open for writing, for the caller to close; -1 (with
  // errno set) when it could not be created.
  int fd() const { return fd_; }
  // Renames it over the target; false with errno set.
  bool replacetarget();

 private:
  std::string target_;
  std::string name_;
  int fd_ = -1;
};

}  // namespace io
