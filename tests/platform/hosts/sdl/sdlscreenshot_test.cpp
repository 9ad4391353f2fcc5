/*
 * Checks where a screenshot is saved, how it is named, what the file holds and the message that
 * reports it. The code under test is steered through HOME, XDG_CONFIG_HOME and TZ, which
 * Environment sets for a scope, and files go into scratch folders instead of the user's own. save
 * returns its message for success and failure alike, so the tests read the outcome from that text.
 * The environment and the umask belong to the whole process, so these tests must not run on
 * parallel threads.
 */
#include "platform/hosts/sdl/sdlscreenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/support/rig.h"
#include "tools/picture/png.h"

namespace {
namespace fs = std::filesystem;
using testing_support::ScratchDirectory;

// Sets an environment variable (or removes it, for nullopt) for the scope.
class Environment {
 public:
  Environment(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once setenv changes the variable.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~Environment() {
    // An empty old_ means the variable did not exist, so it is removed again and not left set to
    // an empty string.
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Screenshot, ThePicturesFolder) {
  struct Case {
    const char* what;
    std::string userdirs;                 // in $XDG_CONFIG_HOME (or ~/.config when "")
    std::vector<std::string> folders;     // made under the home folder
    bool confighome;                      // XDG_CONFIG_HOME set to home/elsewhere
    std::string expected;                 // under the home folder
  };
  // An expected "" means the home folder itself. Folders that must not be chosen are created too:
  // "no" exists, so a commented line that was obeyed would show, and Pictures2 exists, so it is
  // refused for being relative and not for being absent.
  const std::vector<Case> cases = {
      {"the configured folder", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", {"Bilder", "Pictures"}, false, "/Bilder"},
      {"the last line counts", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", {"a", "b"}, false, "/b"},
      {"quotes and escapes", "  XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"\n", {"My \"Shots\""}, false,
       "/My \"Shots\""},
      {"other keys and comments are not it",
       "# XDG_PICTURES_DIR=\"$HOME/no\"\nXDG_DOWNLOAD_DIR=\"$HOME/no\"\n", {"no", "Pictures"}, false, "/Pictures"},
      {"the file under XDG_CONFIG_HOME", "XDG_PICTURES_DIR=\"$HOME/elsewhere\"\n", {"elsewhere"}, true, "/elsewhere"},
      {"a configured folder that is missing", "XDG_PICTURES_DIR=\"$HOME/gone\"\n", {"Pictures"}, false, "/Pictures"},
      {"a relative path is no folder", "XDG_PICTURES_DIR=\"Pictures2\"\n", {"Pictures2"}, false, ""},
      {"no file, ~/Pictures", "", {"Pictures"}, false, "/Pictures"},
      {"no file, no ~/Pictures: home", "", {}, false, ""},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    const fs::path home = dir.path() / "home";
    fs::create_directories(home);
    for (const auto& f : c.folders) fs::create_directories(home / f);
    // With confighome the file lies outside the home folder, where it can be found only through
    // XDG_CONFIG_HOME.
    const fs::path config = c.confighome ? dir.path() / "config" : home / ".config";
    fs::create_directories(config);
    if (!c.userdirs.empty()) std::ofstream(config / "user-dirs.dirs") << c.userdirs;
    const Environment sethome("HOME", home.string());
    // Passing nullopt removes a value the developer's own session may have set, so the ~/.config
    // default is really tested.
    const Environment setconfig("XDG_CONFIG_HOME",
                                c.confighome ? std::optional<std::string>(config.string()) : std::nullopt);
    EXPECT_EQ(platform::screenshot::picturesfolder(), home.string() + c.expected) << c.what;
  }
}

TEST(Screenshot, NamesCarryTheLocalDateAndTime) {
  constexpr std::time_t when = 1'798'227'994;  // 2026-12-25 19:46:34 UTC
  struct Case { const char* zone; int press; const char* name; };
  // The first press has no suffix and the second gets "-2". Berlin is one hour ahead of UTC in
  // December, so 19:46:34 becomes 20:46:34.
  for (const Case c : {Case{"UTC", 1, "af-zirud-20261225-194634.png"}, {"UTC", 2, "af-zirud-20261225-194634-2.png"},
                       {"Europe/Berlin", 1, "af-zirud-20261225-204634.png"}}) {
    {
      const Environment zone("TZ", c.zone);
      // Loads the new TZ into the C library, since not every local time function reads the
      // variable again by itself.
      tzset();
      EXPECT_EQ(platform::screenshot::filename(when, c.press), c.name) << c.zone;
    }
    // Comes after the inner scope has restored TZ, so the library returns to the original zone.
    tzset();
  }
}

TEST(Screenshot, SavesTheScreenAsShownAndNeverReplacesOne) {
  ScratchDirectory dir;
  fs::create_directories(dir.path() / "Pictures");
  const Environment home("HOME", dir.path().string());
  const Environment config("XDG_CONFIG_HOME", std::nullopt);
  std::vector<std::uint8_t> screen(640 * 480);
  // The colour steps about every 91 pixels and row y starts at 7 * y modulo 16, so all 16 colours
  // occur and swapped or shifted rows would show.
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(i * 7 / 640 % 16);
  // A fixed mask makes the mode independent of the user's setting: 0666 without the bits of 027 is
  // 0640. It is put back before the checks, so a failed assertion cannot leave it changed.
  const mode_t oldmask = umask(027);
  const std::time_t when = 1'798'227'994;
  const std::string first = platform::screenshot::save(screen.data(), 640, 480, when);
  // The same time gives the same name, so the second save has to move on to the "-2" name.
  const std::string second = platform::screenshot::save(screen.data(), 640, 480, when);
  umask(oldmask);
  const fs::path one = dir.path() / "Pictures" / platform::screenshot::filename(when);
  const fs::path two = dir.path() / "Pictures" / platform::screenshot::filename(when, 2);
  EXPECT_EQ(first, "af-zirud: screen saved to " + one.string());
  EXPECT_EQ(second, "af-zirud: screen saved to " + two.string());
  for (const fs::path& path : {one, two}) {
    EXPECT_EQ(tools::readindexedpng(path.string()), screen) << path;
    struct stat status{};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u) << "0666 less the umask";
  }
  std::ifstream png(one, std::ios::binary);
  // The 8-byte signature, the 8 bytes of chunk length and type, and the 4-byte width and height
  // fill bytes 0 to 23, so the bit depth is byte 24 and the colour type byte 25.
  char head[26] = {};
  png.read(head, sizeof head);
  EXPECT_EQ(head[24], 4) << "4 bits a pixel";
  EXPECT_EQ(head[25], 3) << "a palette picture";
}

TEST(Screenshot, SaysWhyItCouldNotSave) {
  ScratchDirectory dir;
  const Environment home("HOME", (dir.path() / "no such home").string());
  const Environment config("XDG_CONFIG_HOME", std::nullopt);
  std::vector<std::uint8_t> screen(640 * 480, 1);
  const std::string line = platform::screenshot::save(screen.data(), 640, 480, 0);
  // rfind from position 0 tests for a prefix. It stops before the date, which depends on the local
  // zone.
  EXPECT_EQ(line.rfind("af-zirud: cannot save the screen to " + (dir.path() / "no such home").string() + "/af-zirud-", 0),
            0u)
      << line;
  EXPECT_NE(line.find(": No such file or directory"), std::string::npos) << line;
}

TEST(Screenshot, ItsMessageIsOneLineWhateverThePathHolds) {
  ScratchDirectory dir;
  struct Case { const char* what; std::string home; std::string shown; };
  for (const Case& c : {Case{"a newline and a title sequence, saved", "new\nline\x1b]0;owned\x07",
                             "new\\nline\\x1b]0;owned\\x07"},
                        Case{"the same, missing", "gone\n\x1b[2J", "gone\\n\\x1b[2J"}}) {
    const fs::path home = dir.path() / c.home;
    // Only the first case gets its folder, so both the success and the failure message are checked
    // for raw control characters.
    if (c.home.starts_with("new")) fs::create_directories(home);
    const Environment sethome("HOME", home.string());
    const Environment config("XDG_CONFIG_HOME", std::nullopt);
    std::vector<std::uint8_t> screen(640 * 480, 1);
    const std::string line = platform::screenshot::save(screen.data(), 640, 480, 0);
    EXPECT_EQ(line.find_first_of("\n\x1b\x07"), std::string::npos) << c.what << ": " << line;
    // The folder on disk has the raw bytes in its name, while the message must show them as
    // visible escapes.
    EXPECT_NE(line.find(dir.path().string() + "/" + c.shown + "/af-zirud-"), std::string::npos) << c.what << ": " << line;
  }
}

}  // namespace
