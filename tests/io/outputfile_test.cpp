// The single-file writer: whole or not at all, the umask's mode for a new
// file, a replaced file's mode, owner, attributes and ACL where it is the
// writer's to hand on, nothing of a file planted in a shared folder, links
// followed as the kernel's protected_symlinks rule has it, and no temporary
// left by a failure, a file-size limit or a swapped folder.
#include "io/outputfile.h"

#include <sys/resource.h>

#include "tests/io/writerfixtures.h"
#include "tests/support/rig.h"

namespace {
using namespace writertests;

bool writebytes(const std::string& path, const Bytes& bytes, std::string& why) {
  return io::writeoutput(path, [&](std::FILE* out, std::string& reason) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size()) return true;
    reason = std::strerror(errno);
    return false;
  }, why);
}

TEST(OutputFile, ReplacesWholeOrNotAtAll) {
  testing_support::ScratchDirectory scratch;
  scratch.write("old.000", {1, 2, 3});
  std::string why;
  const bool failed = io::writeoutput("old.000", [](std::FILE* out, std::string& reason) {
    std::fputs("half", out);
    reason = "the body gave up";
    return false;
  }, why);
  EXPECT_FALSE(failed);
  EXPECT_EQ(why, "the body gave up");
  EXPECT_EQ(readall("old.000"), (Bytes{1, 2, 3}));
  EXPECT_EQ(listing(scratch.path()), std::set<std::string>{"old.000"}) << "a temporary was left behind";
  ASSERT_TRUE(writebytes("old.000", {4, 5}, why)) << why;
  EXPECT_EQ(readall("old.000"), (Bytes{4, 5}));
  EXPECT_EQ(listing(scratch.path()), std::set<std::string>{"old.000"});
}

TEST(OutputFile, GivesNewFilesTheUmasksModeAndKeepsAReplacedOnesMode) {
  testing_support::ScratchDirectory scratch;
  const mode_t previous = ::umask(027);
  std::string why;
  const bool made = writebytes("new.000", {1}, why);
  ::umask(previous);
  ASSERT_TRUE(made) << why;
  struct stat st;
  ASSERT_EQ(::stat("new.000", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(::chmod("new.000", 0604), 0);
  ASSERT_TRUE(writebytes("new.000", {2}, why)) << why;
  ASSERT_EQ(::stat("new.000", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST(OutputFile, FollowsSymlinksToTheirEnd) {
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_directory("real");
  scratch.write("real/target.000", {1});
  std::filesystem::create_symlink("target.000", "real/second");  // relative to its own folder
  std::filesystem::create_symlink("real/second", "first");
  std::filesystem::create_symlink("real/none.000", "dangling");
  std::string why;
  ASSERT_TRUE(writebytes("first", {7}, why)) << why;
  EXPECT_TRUE(std::filesystem::is_symlink("first") && std::filesystem::is_symlink("real/second"));
  EXPECT_EQ(readall("real/target.000"), Bytes{7});
  ASSERT_TRUE(writebytes("dangling", {8}, why)) << why;
  EXPECT_TRUE(std::filesystem::is_symlink("dangling"));
  EXPECT_EQ(readall("real/none.000"), Bytes{8});
  std::filesystem::create_symlink("loop", "loop");
  EXPECT_FALSE(writebytes("loop", {9}, why));
  EXPECT_EQ(why, std::strerror(ELOOP));
}

// Replaced by a rename, which keeps the old file whole through any failure:
// the file's attributes and ACL go over to the new one (not its
// capabilities), and its other hard links keep the old contents, as said.
TEST(OutputFile, AReplacedFileKeepsItsAttributesAndItsOtherLinksTheOldContents) {
  testing_support::ScratchDirectory scratch;
  scratch.write("old.000", {1});
  ASSERT_EQ(::chmod("old.000", 0640), 0);
  const std::vector<char> access = acl({{userobj, r | w, anyone}, {user, r, 65534}, {groupobj, r, anyone},
                                        {mask, r, anyone}, {other, 0, anyone}});
  ASSERT_TRUE(setattribute("old.000", "user.memorial", text("for Nova"))) << "this test needs a file system "
      "with user extended attributes and ACLs (" << scratch.path() << "): " << std::strerror(errno);
  ASSERT_TRUE(setattribute("old.000", "system.posix_acl_access", access)) << std::strerror(errno);
  // Capabilities (version 2: CAP_NET_RAW permitted and effective) need
  // CAP_SETFCAP to set, as CI's root has; elsewhere the case is left out.
  std::vector<char> capability(20, 0);
  capability[0] = 1, capability[3] = 2, capability[5] = 0x20;
  const bool capable = setattribute("old.000", "security.capability", capability);
  ASSERT_EQ(::link("old.000", "other.000"), 0);
  const std::optional<std::vector<char>> kept = attribute("old.000", "system.posix_acl_access");
  ASSERT_TRUE(kept);

  std::string why, note;
  ASSERT_TRUE(io::writeoutput("old.000", [](std::FILE* out, std::string&) { return std::fputc(2, out) == 2; },
                              why, &note)) << why;
  EXPECT_EQ(readall("old.000"), Bytes{2});
  EXPECT_EQ(attribute("old.000", "user.memorial"), text("for Nova"));
  EXPECT_EQ(attribute("old.000", "system.posix_acl_access"), kept);
  if (capable) {
    EXPECT_FALSE(attribute("old.000", "security.capability")) << "capabilities went over to a new program";
    // The kernel drops them from a file that is written; an empty one is not.
    ASSERT_TRUE(setattribute("other.000", "security.capability", capability));
    ASSERT_TRUE(io::writeoutput("other.000", [](std::FILE*, std::string&) { return true; }, why)) << why;
    EXPECT_FALSE(attribute("other.000", "security.capability")) << "capabilities went over to an empty file";
    ASSERT_TRUE(writebytes("other.000", {1}, why)) << why;
  }
  struct stat st;
  ASSERT_EQ(::stat("old.000", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_nlink, 1u);
  EXPECT_EQ(note, "written as a new file; its 1 other hard link keeps the old contents");
  EXPECT_EQ(readall("other.000"), Bytes{1});
  EXPECT_EQ(listing(scratch.path()), (std::set<std::string>{"old.000", "other.000"}));
  note.clear();
  ASSERT_TRUE(writebytes("other.000", {3}, why)) << why;
  ASSERT_TRUE(io::writeoutput("other.000", [](std::FILE* out, std::string&) { return std::fputc(4, out) == 4; },
                              why, &note)) << why;
  EXPECT_EQ(note, "") << "a file with no other link is replaced without a word";

  // A folder's default ACL is for new files: a new one gets it, a replaced one
  // keeps what it had, here none.
  std::filesystem::create_directory("shared");
  scratch.write("shared/plain.000", {1});
  ASSERT_TRUE(setattribute("shared", "system.posix_acl_default",
                           acl({{userobj, r | w | x, anyone}, {user, r | w | x, 65534}, {groupobj, r | x, anyone},
                                {mask, r | w | x, anyone}, {other, 0, anyone}}))) << std::strerror(errno);
  ASSERT_TRUE(writebytes("shared/plain.000", {2}, why)) << why;
  ASSERT_TRUE(writebytes("shared/new.000", {2}, why)) << why;
  EXPECT_FALSE(attribute("shared/plain.000", "system.posix_acl_access")) << "the folder's default came in";
  EXPECT_TRUE(attribute("shared/new.000", "system.posix_acl_access"));
}

void makefulldevice(const char* name) {
  std::string why;
  ASSERT_TRUE(testing_support::makefulldevice(name, why)) << why;
}

TEST(OutputFile, RefusesWhatCannotBeWritten) {
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  makefulldevice("full");
  const struct {
    const char* path;
    std::string why;
  } cases[] = {
      {"folder", std::strerror(EISDIR)},
      {"nofolder/x.000", std::string("creating a file beside it: ") + std::strerror(ENOENT)},
      {"full", std::strerror(ENOSPC)},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(writebytes(c.path, Bytes(10000, 1), why)) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
  }
  EXPECT_TRUE(std::filesystem::is_directory("folder"));
  EXPECT_TRUE(std::filesystem::is_character_file("full")) << "a device is written where it is";
}
// Root writes into folders of every kind a file that someone else may have
// put there. Where that file is the writer's own or could have been made so
// (the folder's owner's, or in a folder nobody else can write), the new file
// keeps its owner, mode, attributes and ACL; a file planted by another user
// in a shared folder hands on none of them: the new one is root's, 0666 less
// the umask, with no attribute and no ACL of the planter's.
TEST(OutputFile, APlantedFileInASharedFolderHandsOnNothing) {
  NEEDS_ROOT();
  testing_support::ScratchDirectory scratch;
  const mode_t umask = ::umask(022);
  for (const Standing& s : standings) {
    const std::string path = std::string(s.folder) + "/af-zirud.000";
    const struct stat old = plantfor(s, path);
    std::string why;
    EXPECT_TRUE(writebytes(path, {1, 2}, why)) << path << ": " << why;
    EXPECT_EQ(readall(path), (Bytes{1, 2})) << path;
    expecthandedon(s, path, old);
    EXPECT_EQ(temporariesin(s.folder), 0) << path;
  }
  ::umask(umask);
}

// In a sticky folder that all may write, a link is followed only where the
// kernel's protected_symlinks rule follows it: the link is the writer's or
// the folder owner's. Any other, dangling or not, is refused, and the file it
// points at (a decoy here) is neither written nor made.
TEST(OutputFile, FollowsALinkInAStickyFolderOnlyAsTheKernelWould) {
  NEEDS_ROOT();
  testing_support::ScratchDirectory scratch;
  const std::string decoys = (scratch.path() / "decoys").string();
  std::filesystem::create_directory(decoys);
  const struct Case {
    const char* folder;
    mode_t folderMode;
    uid_t folderOwner, linkOwner;
    bool dangling, followed;
  } cases[] = {
      {"tmp", 01777, 0, planter, false, false},
      {"tmp", 01777, 0, planter, true, false},
      {"tmp", 01777, 0, 0, false, true},              // the writer's own link
      {"tmp", 01777, 0, 0, true, true},
      {"theirs", 01777, planter, planter, false, true},  // the folder owner's
      {"open", 0777, 0, planter, false, true},        // not sticky: the kernel follows
      {"group", 01770, 0, planter, true, true},       // sticky, not for all
  };
  int n = 0;
  for (const Case& c : cases) {
    sharedfolder(c.folder, c.folderMode, c.folderOwner);
    const std::string decoy = decoys + "/decoy" + std::to_string(n);
    const std::string link = std::string(c.folder) + "/link" + std::to_string(n++);
    if (!c.dangling) writefile(decoy, "decoy");
    plantlink(decoy, link, c.linkOwner);
    std::string why;
    const bool written = writebytes(link, {7}, why);
    EXPECT_EQ(written, c.followed) << link << ": " << why;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
    if (c.followed) {
      EXPECT_EQ(readall(decoy), Bytes{7}) << link;
    } else {
      EXPECT_EQ(why, "a link in a shared folder that neither you nor the folder's owner made: not followed") << link;
      EXPECT_EQ(std::filesystem::exists(decoy), !c.dangling) << link << ": the dangling link's target was made";
      if (!c.dangling) {
        EXPECT_EQ(readall(decoy), (Bytes{'d', 'e', 'c', 'o', 'y'})) << link;
      }
    }
    EXPECT_EQ(temporariesin(c.folder), 0) << link;
    EXPECT_EQ(temporariesin(decoys), 0) << link;
  }
  // A link met on the way to the name, to a folder, likewise.
  const std::string folder = decoys + "/folder";
  std::filesystem::create_directory(folder);
  plantlink(folder, "tmp/theirway", planter);
  plantlink(folder, "tmp/myway", 0);
  std::string why;
  EXPECT_FALSE(writebytes("tmp/theirway/picture.000", {1}, why));
  EXPECT_EQ(why, "a link in a shared folder that neither you nor the folder's owner made: not followed");
  EXPECT_TRUE(writebytes("tmp/myway/picture.000", {2}, why)) << why;
  EXPECT_EQ(listing(folder), std::set<std::string>{"picture.000"});
  EXPECT_EQ(readall(folder + "/picture.000"), Bytes{2});
}

// Only the file's owner, the folder's owner and root may rename over a file
// in a sticky folder: another user's is refused before anything is written,
// their own replaced. Run as nobody, against root's files.
TEST(OutputFile, AnotherUsersFileInAStickyFolderIsRefusedBeforeAnythingIsWritten) {
  NEEDS_ROOT();
  testing_support::ScratchDirectory scratch;
  ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
  sharedfolder("tmp", 01777);
  plant("tmp/roots.000", 0, 0666, "root's");
  plant("tmp/mine.000", nobody, 0644, "nobody's");
  const int refused = inchild([] {
    std::string why;
    return !writebytes("tmp/roots.000", {1}, why) && why == std::strerror(EPERM) ? 0 : 1;
  }, nobody);
  EXPECT_EQ(refused, 0) << "root's file in a sticky folder, written by nobody";
  EXPECT_EQ(readall("tmp/roots.000"), (Bytes{'r', 'o', 'o', 't', '\'', 's'}));
  const int replaced = inchild([] {
    std::string why;
    return writebytes("tmp/mine.000", {2}, why) ? 0 : 1;
  }, nobody);
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(readall("tmp/mine.000"), Bytes{2});
  EXPECT_EQ(listing("tmp"), (std::set<std::string>{"mine.000", "roots.000"}));
}

// A file-size limit (ulimit -f) fails the write as a full disk does, in the
// reason, with the old file whole and no temporary left, where it would have
// ended the program (SIGXFSZ, status 153). Standard output too.
TEST(OutputFile, AFileSizeLimitFailsTheWriteAndLeavesNoTemporary) {
  testing_support::ScratchDirectory scratch;
  scratch.write("old.000", {1, 2, 3});
  for (const char* path : {"old.000", "-"}) {
    const int status = inchild([path] {
      const struct rlimit limit{4096, 4096};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
      std::FILE* out = std::fopen("stdout", "wb");
      if (out == nullptr || ::dup2(::fileno(out), STDOUT_FILENO) < 0) return 4;
      std::string why;
      return !writebytes(path, Bytes(100000, 9), why) && why == std::strerror(EFBIG) ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << path << " (153 is SIGXFSZ's end)";
    EXPECT_EQ(readall("old.000"), (Bytes{1, 2, 3})) << path;
    EXPECT_EQ(listing(scratch.path()), (std::set<std::string>{"old.000", "stdout"})) << path;
  }
}

// The temporary is removed through the folder it was made in, not by its
// path: a folder swapped on the way meanwhile (moved, another put at its
// name) keeps no temporary, and the new one gets none removed or made. Both
// when the write fails and when a signal ends the program.
TEST(OutputFile, AFolderSwappedDuringTheWriteKeepsNoTemporary) {
  testing_support::ScratchDirectory scratch;
  for (const bool signalled : {false, true}) {
    std::filesystem::remove_all("out");
    std::filesystem::remove_all("moved");
    std::filesystem::create_directory("out");
    scratch.write("out/old.000", {1});
    const int status = inchild([signalled] {
      std::string why;
      const bool written = io::writeoutput("out/old.000", [signalled](std::FILE* out, std::string& reason) {
        std::fputc(2, out);
        std::fflush(out);
        std::filesystem::rename("out", "moved");
        std::filesystem::create_directory("out");
        if (signalled) ::raise(SIGTERM);
        reason = "stopped";
        return false;
      }, why);
      return !written && why == "stopped" ? 0 : 1;
    });
    EXPECT_EQ(status, signalled ? 128 + SIGTERM : 0);
    EXPECT_EQ(listing("moved"), std::set<std::string>{"old.000"}) << (signalled ? "signalled" : "failed");
    EXPECT_EQ(listing("out"), std::set<std::string>{}) << (signalled ? "signalled" : "failed");
    EXPECT_EQ(readall("moved/old.000"), Bytes{1});
  }
}

// Started with an ending signal ignored (nohup), the write leaves it so: the
// signal coming mid-write neither ends the program nor loses the file.
TEST(OutputFile, ASignalThatIsIgnoredStaysIgnored) {
  testing_support::ScratchDirectory scratch;
  const int status = inchild([] {
    ::signal(SIGHUP, SIG_IGN);
    std::string why;
    const bool written = io::writeoutput("new.000", [](std::FILE* out, std::string&) {
      ::raise(SIGHUP);
      return std::fputc(5, out) == 5;
    }, why);
    struct sigaction after{};
    ::sigaction(SIGHUP, nullptr, &after);
    return written && after.sa_handler == SIG_IGN ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readall("new.000"), Bytes{5});
}

}  // namespace
