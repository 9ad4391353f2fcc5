// A function that can fail says so by its result alone: a reason its caller
// holds from before is no failure of this call, and a failure gives one.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "io/failure.h"
#include "io/png.h"
#include "tests/support/rig.h"
#include "tools/page/page.h"
#include "tools/read/artlayout.h"
#include "tools/read/convert.h"

namespace {

TEST(Failure, IsToldByTheResultNotByAReasonLeftFromBefore) {
  testing_support::ScratchDirectory scratch;
  // Only this name exists in the scratch folder, so the case that asks for missing.000 has nothing
  // to read.
  scratch.write("picture.000", testing_support::picturebytes({0xC1, 0x00}));
  // Used by two cases: as art that can be cut, and as four bytes that are no PNG.
  const std::vector<std::uint8_t> ansi = {'h', 'i', '\r', '\n'};
  struct Case {
    const char* name;
    std::function<bool(std::string&)> call;
    bool succeeds;
  };
  const tools::ansiart::Shape shape;
  // The cases capture these results by reference, so they are declared before the table and
  // outlive the loop that runs it.
  tools::ansiart::ShownArt shown;
  std::vector<std::uint8_t> bytes;
  std::optional<std::vector<std::uint8_t>> picture;
  io::IndexedImage image;
  // The two sizes come to 640 * 480 = 307,200 and 60000 * 60000 = 3,600,000,000, the second beyond
  // a signed 32-bit int.
  const Case cases[] = {
      {"a picture read whole", [&](std::string& why) { return tools::page::readinput("picture.000", picture, why); },
       true},
      {"a picture that is not there",
       [&](std::string& why) { return tools::page::readinput("missing.000", picture, why); }, false},
      {"art cut to the screen",
       [&](std::string& why) { return tools::ansiart::cut(tools::ansiart::Format::ansi, ansi, shape, shown, why); },
       true},
      {"art of no bytes",
       [&](std::string& why) { return tools::ansiart::cut(tools::ansiart::Format::ansi, {}, shape, shown, why); },
       false},
      {"a size that fits", [](std::string& why) { return tools::sizefits(640, 480, why); }, true},
      {"a size past the limit", [](std::string& why) { return tools::sizefits(60000, 60000, why); }, false},
      {"PNG bytes that are none",
       [&](std::string& why) { return io::decodeindexedpng(ansi.data(), ansi.size(), 1 << 20, image, why); }, false},
  };
  for (const Case& c : cases) {
    // Set afresh for each case, so that one case's failure cannot pass for the next one's reason.
    std::string why = "a reason from an earlier call";
    EXPECT_EQ(c.call(why), c.succeeds) << c.name;
    // Success must leave the old text as it was; a failure must replace it, though its wording is
    // not checked here.
    if (c.succeeds)
      EXPECT_EQ(why, "a reason from an earlier call") << c.name << ": set on success";
    else
      EXPECT_NE(why, "a reason from an earlier call") << c.name << ": no reason given";
  }
}

// The system's word comes after what was being done, or alone; errno is
// read before the reason is built.
TEST(Failure, TellsTheSystemsWordAfterWhatWasBeingDone) {
  EXPECT_EQ(io::errortext("flushing to disk", ENOSPC), "flushing to disk: " + std::string(std::strerror(ENOSPC)));
  // With nothing said before it, the system's word stands without the colon.
  EXPECT_EQ(io::errortext("", EISDIR), std::strerror(EISDIR));
  std::string why;
  errno = EFBIG;
  EXPECT_FALSE(io::failwitherrno(why, "renaming into place"));
  EXPECT_EQ(why, "renaming into place: " + std::string(std::strerror(EFBIG)));
  // why still holds the EFBIG text here, so the exact match below also shows that a new reason
  // replaces the old one and is not added to it.
  errno = EACCES;
  EXPECT_FALSE(io::failwitherrno(why));
  EXPECT_EQ(why, std::strerror(EACCES));
}

}  // namespace
