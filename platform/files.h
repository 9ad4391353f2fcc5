// The machine's disk, as the show's DOS offered it: a program opens a file by
// its name and reads a stream. What stands behind a name is up to whoever
// built the machine (a file on the host, bytes in memory, a stream of its
// own), so the model needs no host's file system.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What answers a program's open of one name.
class FileSource {
 public:
  virtual ~FileSource() = default;
  // A stream at the file's start for buffered binary reading, which the
  // program will close; or null with errno set.
  virtual std::FILE* open() = 0;
  // The stream it opened is closed: `readerror` is 0 when no read of it
  // failed, else why one did.
  virtual void closed(int /*readerror*/) {}
};

// A caller's own stream, handed to the program at its first open; a second
// open finds the file busy.
std::unique_ptr<FileSource> streamsource(std::FILE* stream);

class Files {
 public:
  Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;
  ~Files() { closeleftopen(); }

  // `name` opens `source` from now on.
  void place(std::string name, std::unique_ptr<FileSource> source);
  // Null with errno ENOENT for a name nothing was placed at.
  std::FILE* open(const char* name);
  int close(std::FILE* stream);
  // DOS closes the files a program leaves open when it ends (here: a run
  // ended by its host while the program read). False when one of them had
  // failed a read.
  bool closeleftopen();
  bool anyopen() const { return !open_.empty(); }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<FileSource>>> sources_;
  struct Open {
    std::FILE* stream;
    FileSource* source;
  };
  void finish(const Open& file, int readerror);
  std::vector<Open> open_;
};

// The program's calls, on the current machine's disk.
std::FILE* openforreading(const char* name);
int closefile(std::FILE* stream);

}  // namespace platform
