// Temporaries in a held folder: made at once with the umask's mode under a
// short hidden name, removed through the folder (a swapped one keeps none),
// by a signal that ends the program too, and the ending signals' actions
// given back as they were, an ignored one left ignored.
#include "io/temporaryfile.h"

#include <fcntl.h>

#include "tests/io/writerfixtures.h"
#include "tests/support/rig.h"

namespace {
using namespace writertests;

int openfolder(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

TEST(TemporaryFiles, AreMadeInTheHeldFolderAndRemovedThroughIt) {
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_directory("out");
  const int folder = openfolder("out");
  ASSERT_GE(folder, 0);
  const mode_t umask = ::umask(027);
  {
    io::TemporaryFiles temporaries(folder);
    for (int i = 0; i < 3; ++i) {
      const int fd = temporaries.create();
      ASSERT_GE(fd, 0) << std::strerror(errno);
      ::close(fd);
    }
    ::umask(umask);
    ASSERT_EQ(temporaries.count(), 3u);
    const std::string name = temporaries.name(1);
    EXPECT_EQ(name.size(), 10u);
    EXPECT_EQ(name.rfind(".afz", 0), 0u);
    EXPECT_EQ(modeof("out/" + name), 0640u);
    // One renamed into place is kept; one noted pending again is not.
    ASSERT_EQ(::renameat(folder, temporaries.name(0), folder, "kept"), 0);
    temporaries.placed(0);
    temporaries.placed(2);
    temporaries.pending(2);
    // The folder swapped meanwhile: moved away, another at its name.
    std::filesystem::rename("out", "moved");
    std::filesystem::create_directory("out");
    writefile("out/" + name, "not ours");
  }
  EXPECT_EQ(listing("moved"), std::set<std::string>{"kept"});
  EXPECT_EQ(listing("out").size(), 1u) << "a name in the new folder was removed";
  ::close(folder);
}

TEST(TemporaryFiles, HoldAsManyAsAWriteMayNeed) {
  testing_support::ScratchDirectory scratch;
  const int folder = openfolder(".");
  {
    io::TemporaryFiles temporaries(folder);
    for (std::size_t i = 0; i < io::TemporaryFiles::most; ++i) {
      const int fd = temporaries.create();
      ASSERT_GE(fd, 0);
      ::close(fd);
    }
    EXPECT_EQ(temporaries.create(), -1);
    EXPECT_EQ(errno, EMFILE);
  }
  EXPECT_EQ(listing(scratch.path()), std::set<std::string>{});
  ::close(folder);
}

// Each ending signal removes them, then ends the program as it would have
// (status 128 + the signal, as the shell sees it).
TEST(TemporaryFiles, ASignalThatEndsTheProgramRemovesThem) {
  testing_support::ScratchDirectory scratch;
  for (const int signal : io::endingsignals) {
    const int status = inchild([signal] {
      const int folder = openfolder(".");
      io::TemporaryFiles temporaries(folder);
      ::close(temporaries.create());
      ::close(temporaries.create());
      ::raise(signal);
      return 0;
    });
    EXPECT_EQ(status, 128 + signal) << ::strsignal(signal);
    EXPECT_EQ(listing(scratch.path()), std::set<std::string>{}) << ::strsignal(signal);
  }
}

void (*actionof(int signal))(int) {
  struct sigaction action{};
  ::sigaction(signal, nullptr, &action);
  return action.sa_handler;
}

// While they live, the ending signals have the writer's handler and a file
// size limit is an error; after, each has what it had. A signal ignored at
// the start (nohup) stays ignored throughout.
TEST(TemporaryFiles, GiveTheSignalsBackAsTheyWereAnIgnoredOneIgnored) {
  const int status = inchild([] {
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    bool right = true;
    {
      io::TemporaryFiles temporaries(openfolder("."));
      right = right && actionof(SIGHUP) == SIG_IGN;
      right = right && actionof(SIGINT) != SIG_DFL && actionof(SIGINT) != SIG_IGN;
      right = right && actionof(SIGXFSZ) == SIG_IGN;
      ::raise(SIGHUP);  // ignored: nothing happens
    }
    right = right && actionof(SIGHUP) == SIG_IGN && actionof(SIGINT) == SIG_DFL && actionof(SIGXFSZ) == SIG_DFL;
    return right ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
