// A file of this machine behind the machine's disk, opened afresh at each
// open of its name, the way each host opens its files (hostfiles.h).
#include <string>
#include <utility>

#include "platform/hosts/files/hostfiles.h"

namespace platform::hostfiles {
namespace {
class PathSource final : public FileSource {
 public:
  explicit PathSource(std::string path) : path_(std::move(path)) {}
  std::FILE* open() override { return openforreading(path_.c_str()); }

 private:
  std::string path_;
};
}  // namespace

std::unique_ptr<FileSource> pathsource(std::string path) { return std::make_unique<PathSource>(std::move(path)); }

}  // namespace platform::hostfiles
