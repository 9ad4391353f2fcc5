// The show's picture stage as the tools see it: the whole show run on a
// headless machine of its own with a picture of the tool's choosing, ended by
// the host when the show first tests for a key (its picture is painted then,
// and the file closed). The show's own code runs as it does in a window.
#pragma once

#include <memory>

#include "platform/files.h"
#include "platform/hosts/headless/headless.h"
#include "platform/machine.h"

namespace tools {

class Painting {
 public:
  explicit Painting(std::unique_ptr<platform::FileSource> picture);

  platform::HeadlessHost host;
  platform::Machine machine{host};

  // Runs the show until its picture is painted; 0, or the errno of the open
  // or read of the picture that failed.
  int run();

 private:
  class Watch;
  Watch* watch_;  // the picture's source, held by machine.files
};

}  // namespace tools
