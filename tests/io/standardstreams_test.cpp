// A standard stream closed at the start is held by the null device, the
// other way round, so that using it still fails and no file takes its number.
#include "io/standardstreams.h"

#include <fcntl.h>

#include "tests/io/writerfixtures.h"

namespace {
using namespace writertests;

TEST(StandardStreams, AClosedOneIsHeldTheOtherWayRound) {
  const int status = inchild([] {
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    io::holdclosedstandardstreams();
    const int in = ::fcntl(STDIN_FILENO, F_GETFL), out = ::fcntl(STDOUT_FILENO, F_GETFL);
    const bool held = in >= 0 && (in & O_ACCMODE) == O_WRONLY && out >= 0 && (out & O_ACCMODE) == O_RDONLY;
    const bool fails = ::write(STDOUT_FILENO, "x", 1) < 0 && errno == EBADF;
    const int next = ::open(".", O_RDONLY | O_DIRECTORY);
    return held && fails && next > STDERR_FILENO ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
