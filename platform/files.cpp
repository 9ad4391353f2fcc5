/*
 * Finds the source placed under a name and remembers which source each open stream came from, so
 * that the outcome of reading can be reported to it at closing. The table owns the sources, while
 * the list of open streams merely points at them. open adds to that list, close removes one entry,
 * and closeleftopen, which the destructor also runs, empties it.
 */
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/machine.h"

namespace platform {
namespace {
// Owns the stream until open hands it over; from then on stream_ is null, so the destructor leaves
// it to the program to close.
class StreamSource final : public FileSource {
 public:
  explicit StreamSource(std::FILE* stream) : stream_(stream) {}
  ~StreamSource() override {
    if (stream_ != nullptr) std::fclose(stream_);
  }
  StreamSource(const StreamSource&) = delete;
  StreamSource& operator=(const StreamSource&) = delete;

  std::FILE* open() override {
    if (stream_ == nullptr) errno = EBUSY;
    return std::exchange(stream_, nullptr);
  }

 private:
  std::FILE* stream_;
};
}  // namespace

std::unique_ptr<FileSource> streamsource(std::FILE* stream) { return std::make_unique<StreamSource>(stream); }

void Files::place(std::string name, std::unique_ptr<FileSource> source) {
  for (auto& [placed, held] : sources_)
    if (placed == name) {
      // Streams opened from the old source must forget it first, because the assignment below
      // destroys it.
      for (Open& file : open_)
        if (file.source == held.get()) file.source = nullptr;  // still open, no longer placed
      held = std::move(source);
      return;
    }
  sources_.emplace_back(std::move(name), std::move(source));
}

std::FILE* Files::open(const char* name) {
  for (auto& [placed, source] : sources_) {
    if (placed != name) continue;
    std::FILE* stream = source->open();
    if (stream != nullptr) open_.push_back({stream, source.get()});
    return stream;
  }
  errno = ENOENT;
  return nullptr;
}

void Files::finish(const Open& file, int readerror) {
  if (file.source != nullptr) file.source->closed(readerror);
}

// A program closes a stream that failed just after finding out why (errno);
// one that did not fail leaves errno as it may.
int Files::close(std::FILE* stream) {
  // Taken first, before other calls can change errno. A failed stream with errno 0 counts as EIO,
  // since 0 tells the source that no read failed.
  const int readerror = std::ferror(stream) ? (errno != 0 ? errno : EIO) : 0;
  const auto file = std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.stream == stream; });
  // A stream that was not opened here is simply closed, with no source told.
  if (file != open_.end()) {
    finish(*file, readerror);
    open_.erase(file);
  }
  return std::fclose(stream);
}

bool Files::closeleftopen() {
  bool sound = true;
  for (const Open& file : open_) {
    const bool failed = std::ferror(file.stream);
    sound = sound && !failed;
    // The errno of the failed read may be long overwritten by now, so a general EIO is reported.
    finish(file, failed ? EIO : 0);
    std::fclose(file.stream);  // read-only: nothing is lost
  }
  open_.clear();
  return sound;
}

std::FILE* openforreading(const char* name) { return currentmachine().files.open(name); }
int closefile(std::FILE* stream) { return currentmachine().files.close(stream); }

}  // namespace platform
