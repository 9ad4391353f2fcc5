// The folder writer: all files or none, the entry page placed last, what was
// placed put back when a rename fails, each replaced file's owner and mode as
// the single file keeps them (and nothing of a planted one), the folder's own
// link followed as the kernel's protected_symlinks rule has it, and no
// temporary left.
#include "io/outputfolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>

#include <map>

#include "tests/io/writerfixtures.h"
#include "tests/support/rig.h"

namespace {
using namespace writertests;

// A page as tools/page gives it: its entry page first.
const std::vector<std::string> pagenames = {"index.html", "page.css", "af-zirud.000"};

bool writepage(const std::string& folder, const std::string& version, std::string& why,
               const std::vector<std::string>& names = pagenames) {
  std::vector<std::string> contents;
  for (const std::string& name : names) contents.push_back(version + " " + name);
  std::vector<io::FolderFile> files;
  for (std::size_t i = 0; i < names.size(); ++i) files.push_back({names[i], contents[i]});
  return io::writefolder(folder, files, why);
}

// Every name in the folder with its contents, to tell one page from another.
std::map<std::string, std::string> folderof(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : listing(folder)) {
    if (std::filesystem::is_directory(folder + "/" + name)) {
      files[name] = "a folder";
      continue;
    }
    const Bytes bytes = readall(folder + "/" + name);
    files[name] = std::string(bytes.begin(), bytes.end());
  }
  return files;
}

std::vector<std::string> renamedinto(int watch) {
  std::vector<std::string> names;
  alignas(inotify_event) char buffer[8192];
  for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if ((event->mask & IN_MOVED_TO) && event->len > 0 && std::string(event->name).rfind(".afz", 0) != 0)
        names.push_back(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  return names;
}

// A visitor never gets an index.html whose files are not there yet: it is
// renamed into place after all of them, both into a new folder and over an
// earlier page.
TEST(OutputFolder, WritesEveryFileAndTheEntryPageLast) {
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_directory("site");
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0) << std::strerror(errno);
  ASSERT_GE(::inotify_add_watch(watch, "site", IN_MOVED_TO), 0) << std::strerror(errno);
  for (const char* version : {"first", "second"}) {
    std::string why;
    ASSERT_TRUE(writepage("site", version, why)) << why;
    EXPECT_EQ(folderof("site"), (std::map<std::string, std::string>{{"index.html", version + std::string(" index.html")},
                                                                    {"page.css", version + std::string(" page.css")},
                                                                    {"af-zirud.000", version + std::string(" af-zirud.000")}}));
    const std::vector<std::string> renamed = renamedinto(watch);
    ASSERT_FALSE(renamed.empty()) << version;
    EXPECT_EQ(renamed.back(), "index.html") << version << ": placed before the files it links";
    EXPECT_EQ(std::set<std::string>(renamed.begin(), renamed.end()), std::set<std::string>(pagenames.begin(), pagenames.end()));
  }
  ::close(watch);
}

// New files get 0666 less the umask; a replaced one keeps its mode and its
// extended attributes and ACL, as the single file does (io/ownership.h).
TEST(OutputFolder, ANewFileGetsTheUmasksModeAReplacedOneKeepsItsOwnAndItsAttributes) {
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_directory("site");
  const mode_t umask = ::umask(027);
  std::string why;
  ASSERT_TRUE(writepage("site", "first", why)) << why;
  EXPECT_EQ(modeof("site/index.html"), 0640u);
  ASSERT_EQ(::chmod("site/page.css", 0604), 0);
  const std::vector<char> access = acl({{userobj, r | w, anyone}, {user, r, nobody}, {groupobj, r, anyone},
                                        {mask, r, anyone}, {other, 0, anyone}});
  ASSERT_TRUE(setattribute("site/af-zirud.000", "user.memorial", text("for Nova"))) << std::strerror(errno);
  ASSERT_TRUE(setattribute("site/af-zirud.000", "system.posix_acl_access", access)) << std::strerror(errno);
  const mode_t aclmode = modeof("site/af-zirud.000");
  ASSERT_TRUE(writepage("site", "second", why)) << why;
  ::umask(umask);
  EXPECT_EQ(modeof("site/page.css"), 0604u);
  EXPECT_EQ(modeof("site/af-zirud.000"), aclmode);
  EXPECT_EQ(attribute("site/af-zirud.000", "user.memorial"), text("for Nova"));
  EXPECT_EQ(attribute("site/af-zirud.000", "system.posix_acl_access"), access);
  EXPECT_EQ(folderof("site").at("af-zirud.000"), "second af-zirud.000");
}

TEST(OutputFolder, APlantedFileInASharedFolderHandsOnNothing) {
  NEEDS_ROOT();
  testing_support::ScratchDirectory scratch;
  const mode_t umask = ::umask(022);
  for (const Standing& s : standings) {
    const struct stat old = plantfor(s, std::string(s.folder) + "/page.css");
    std::string why;
    EXPECT_TRUE(writepage(s.folder, "new", why)) << s.folder << ": " << why;
    EXPECT_EQ(folderof(s.folder).at("page.css"), "new page.css") << s.folder;
    expecthandedon(s, std::string(s.folder) + "/page.css", old);
    EXPECT_EQ(temporariesin(s.folder), 0) << s.folder;
  }
  ::umask(umask);
}

// A link at one of the folder's names is replaced itself, never followed;
// the folder named may itself be a link, followed as the kernel's
// protected_symlinks rule would: in a sticky folder for all, only the
// writer's or the folder owner's.
TEST(OutputFolder, ALinkAtANameIsReplacedTheFoldersOwnFollowedAsTheKernelWould) {
  NEEDS_ROOT();
  testing_support::ScratchDirectory scratch;
  const std::string decoy = (scratch.path() / "decoy").string();
  writefile(decoy, "decoy");
  std::filesystem::create_directory("site");
  std::filesystem::create_symlink(decoy, "site/page.css");
  std::string why;
  ASSERT_TRUE(writepage("site", "new", why)) << why;
  EXPECT_FALSE(std::filesystem::is_symlink("site/page.css"));
  EXPECT_EQ(readall(decoy), (Bytes{'d', 'e', 'c', 'o', 'y'}));

  sharedfolder("tmp", 01777);
  std::filesystem::create_directory("elsewhere");
  const struct {
    uid_t owner;
    bool followed;
  } links[] = {{planter, false}, {0, true}};
  for (const auto& link : links) {
    const std::string name = "tmp/site" + std::to_string(link.owner);
    // The folder named through a link on the way, to the folder it is in.
    const std::string through = "tmp/way" + std::to_string(link.owner);
    plantlink(scratch.path().string(), through, link.owner);
    EXPECT_EQ(writepage(through + "/elsewhere", "new", why), link.followed) << through << ": " << why;
    std::filesystem::remove_all("elsewhere");
    std::filesystem::create_directory("elsewhere");
    plantlink((scratch.path() / "elsewhere").string(), name, link.owner);
    why.clear();
    EXPECT_EQ(writepage(name, "new", why), link.followed) << name << ": " << why;
    EXPECT_EQ(listing("elsewhere").size(), link.followed ? pagenames.size() : 0u) << name;
    if (!link.followed) {
      EXPECT_EQ(why, name + ": a link in a shared folder that neither you nor the folder's owner made: not followed");
    }
  }
}

// Every name is checked first: a folder at one, or (for a user who is not
// root) another user's file at one in a sticky folder, which the kernel would
// not let a rename replace, stops the write before anything is placed.
TEST(OutputFolder, ANameThatCannotBeReplacedStopsItBeforeAnythingIsPlaced) {
  NEEDS_ROOT();
  testing_support::ScratchDirectory scratch;
  ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
  sharedfolder("site", 01777);
  ASSERT_EQ(inchild([] {
              std::string why;
              return writepage("site", "earlier", why) ? 0 : 1;
            }, nobody), 0);
  const auto earlier = folderof("site");
  // Root's file where the page's last file goes; nobody's own before it.
  ASSERT_EQ(::chown("site/af-zirud.000", 0, 0), 0);
  const int status = inchild([] {
    std::string why;
    return !writepage("site", "new", why) &&
                   why == "site/af-zirud.000: another user's, in a sticky folder: " + std::string(std::strerror(EPERM))
               ? 0 : 1;
  }, nobody);
  EXPECT_EQ(status, 0) << "refused in one reason";
  EXPECT_EQ(folderof("site"), earlier) << "a page partly placed";

  std::filesystem::create_directory("own");
  std::string why;
  ASSERT_TRUE(writepage("own", "earlier", why)) << why;
  std::filesystem::remove("own/page.css");
  std::filesystem::create_directory("own/page.css");
  const auto before = folderof("own");
  EXPECT_FALSE(writepage("own", "new", why));
  EXPECT_EQ(why, "own/page.css: " + std::string(std::strerror(EISDIR)));
  EXPECT_EQ(folderof("own"), before);
}

// A rename that fails after the checks (here the old file made immutable,
// which no check looks at) takes back every file placed before it, new or
// replacing, so that the folder is the earlier page again, with no
// temporary beside it.
TEST(OutputFolder, AFailedRenamePutsTheEarlierPageBack) {
  NEEDS_ROOT();
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_directory("site");
  std::string why;
  ASSERT_TRUE(writepage("site", "earlier", why)) << why;
  const auto earlier = folderof("site");
  const int fd = ::open("site/af-zirud.000", O_RDONLY | O_CLOEXEC);
  int flags = 0;
  ASSERT_EQ(::ioctl(fd, FS_IOC_GETFLAGS, &flags), 0) << std::strerror(errno);
  flags |= FS_IMMUTABLE_FL;
  ASSERT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0) << "an immutable file, as root may make one: " << std::strerror(errno);
  // page.css replaced and fresh.js new before it, index.html after.
  const bool written = writepage("site", "new", why, {"index.html", "page.css", "fresh.js", "af-zirud.000"});
  flags &= ~FS_IMMUTABLE_FL;
  ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  ::close(fd);
  EXPECT_FALSE(written);
  EXPECT_EQ(why, "site/af-zirud.000: renaming into place: " + std::string(std::strerror(EPERM)));
  EXPECT_EQ(folderof("site"), earlier) << "the earlier page was not put back";
}

// A file-size limit fails the write with the earlier page whole and no
// temporary left, where it would have ended the program (SIGXFSZ).
TEST(OutputFolder, AFileSizeLimitLeavesTheEarlierPageAndNoTemporary) {
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_directory("site");
  std::string why;
  ASSERT_TRUE(writepage("site", "earlier", why)) << why;
  const auto earlier = folderof("site");
  const int status = inchild([] {
    const struct rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    const std::string big(100000, 'x');
    std::string reason;
    const bool written = io::writefolder("site", {{"index.html", "small"}, {"page.css", big}}, reason);
    return !written && reason == "site/page.css: " + std::string(std::strerror(EFBIG)) ? 0 : 1;
  });
  EXPECT_EQ(status, 0) << "153 is SIGXFSZ's end";
  EXPECT_EQ(folderof("site"), earlier);
}

TEST(OutputFolder, RefusesWhatItCannotWrite) {
  testing_support::ScratchDirectory scratch;
  scratch.write("file", {1});
  std::vector<std::string> many;
  for (int i = 0; i < 17; ++i) many.push_back("f" + std::to_string(i));
  std::filesystem::create_directory("site");
  const struct {
    std::string folder;
    std::vector<std::string> names;
    std::string why;
  } cases[] = {
      {"missing", pagenames, "missing: " + std::string(std::strerror(ENOENT))},
      {"file", pagenames, "file: " + std::string(std::strerror(ENOTDIR))},
      {"site", many, "site: " + std::string(std::strerror(E2BIG))},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(writepage(c.folder, "new", why, c.names)) << c.folder;
    EXPECT_EQ(why, c.why);
  }
  EXPECT_EQ(listing("site"), std::set<std::string>{});
}

}  // namespace
