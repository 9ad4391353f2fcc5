#include "platform/hosts/stage/desktop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "platform/bgi.h"
#include "platform/graphics.h"
#include "platform/hosts/sdl/sdlsignals.h"

namespace {
using namespace platform;

int drawapixel() {
  int driver = bgi::vgadriver, mode = bgi::vgahi;
  registerbgidriver(&egavgadriver);
  initgraph(&driver, &mode, "");
  putpixel(0, 0, 15);
  return 0;
}

// SDL's dummy driver is no window: graphics set-up fails. A signal that came
// while the window was being opened decides the status.
TEST(DesktopDeathTest, ASignalDuringWindowSetUpWinsOverTheGraphicsError) {
  struct Case {
    int signal, status;
  };
  for (const Case c : {Case{0, 255}, Case{SIGHUP, 129}, Case{SIGTERM, 143}}) {
    EXPECT_EXIT(
        {
          setenv("SDL_VIDEODRIVER", "dummy", 1);
          signals::install();
          if (c.signal) std::raise(c.signal);
          std::exit(runondesktop(drawapixel));
        },
        testing::ExitedWithCode(c.status), "")
        << "signal " << c.signal;
  }
}

}  // namespace
