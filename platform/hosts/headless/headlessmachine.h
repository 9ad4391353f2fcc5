// A whole machine on the headless host, current while the object lives: what
// tools, tests, benchmarks and the fuzzer run the show's stages on.
#pragma once

#include "platform/hosts/headless/headless.h"
#include "platform/machine.h"

namespace platform {

struct HeadlessMachine {
  explicit HeadlessMachine(HeadlessHost::Options options = {}) : host(std::move(options)) {}
  HeadlessHost host;
  Machine machine{host};
  CurrentMachine current{machine};

  // Registers the built-in driver and enters 640x480 graphics, as the show does.
  void entergraphics();
  // Back to where entergraphics left a new machine: power-on time, an empty
  // keyboard buffer, the text screen as found at start, graphics entered
  // afresh. For many runs on one machine (the fuzzer); the host's script and
  // frame sink and the graphics' pixel observer stay.
  void reset();
};

}  // namespace platform
