#include "tools/picture/painting.h"

#include <cerrno>

#include "show/show.h"

namespace tools {

// The picture's source, seen from outside: why it did not open, how its
// reading ended.
class Painting::Watch final : public platform::FileSource {
 public:
  explicit Watch(std::unique_ptr<platform::FileSource> source) : source_(std::move(source)) {}
  std::FILE* open() override {
    std::FILE* stream = source_->open();
    if (stream == nullptr) error = errno;
    return stream;
  }
  void closed(int readerror) override { error = readerror; }
  int error = 0;

 private:
  std::unique_ptr<platform::FileSource> source_;
};

Painting::Painting(std::unique_ptr<platform::FileSource> picture) {
  auto watch = std::make_unique<Watch>(std::move(picture));
  watch_ = watch.get();
  machine.files.place(picturename, std::move(watch));
  host.onkeytest([this](platform::nanoseconds) { host.endrun(0); });
}

int Painting::run() {
  platform::run(machine, runshow);
  machine.files.closeleftopen();  // a run ended while painting
  return watch_->error;
}

}  // namespace tools
