/*
 * Checks how a SAUCE record is split from the art before it and how a record's fields become
 * drawing hints. The split tests build whole files with withsauce, hand their bytes to split, and
 * check where the art ends and whether a record was found. The hints test needs no file: it fills
 * a Record by hand and passes it to hintsof, so its results do not depend on the parsing. Each
 * table case has a `what` text that a failed check prints.
 */
#include "tools/read/sauce.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ansi/fixtures.h"

namespace {
using ansifixtures::Bytes;
using ansifixtures::SauceFields;
using ansifixtures::withsauce;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Sauce, SplitsTheArtFromWhatFollowsIt) {
  const Bytes art = text("\x1b[31mart\r\n");
  SauceFields plain, nocomments, noeof;
  plain.commentlines = 2;
  noeof.endoffile = false, noeof.commentlines = 1;
  struct Case {
    const char* what;
    Bytes file;
    bool record;
    std::size_t artlength;
  } cases[] = {
      {"no record", art, false, art.size()},
      {"a file shorter than a record", text("SAUCE00"), false, 7},
      {"record, comments and end-of-file byte", withsauce(art, plain), true, art.size()},
      {"record and end-of-file byte", withsauce(art, nocomments), true, art.size()},
      {"comments without the end-of-file byte", withsauce(art, noeof), true, art.size()},
  };
  for (const Case& c : cases) {
    const tools::sauce::Split split = tools::sauce::split(c.file.data(), c.file.size());
    EXPECT_EQ(split.record.has_value(), c.record) << c.what;
    EXPECT_EQ(split.artlength, c.artlength) << c.what;
  }
  // A comment count with no COMNT where it points: the record alone goes.
  Bytes file = withsauce(art, nocomments);
  // The record is the file's last 128 bytes, and its byte 104 counts the comment lines. Three
  // lines would need a block of 5 + 3 * 64 = 197 bytes, more than stands before this record, so
  // the count points before the file's start.
  file[file.size() - 128 + 104] = 3;
  EXPECT_EQ(tools::sauce::split(file.data(), file.size()).artlength, art.size());
}

TEST(Sauce, ARecordOfAnotherVersionIsARecord) {
  const Bytes art = text("\x1b[31mart\r\n");
  SauceFields f;
  f.version = "01", f.tinfo1 = 40;
  const Bytes file = withsauce(art, f);
  const tools::sauce::Split split = tools::sauce::split(file.data(), file.size());
  // This must stop the test on failure, because the record is dereferenced below.
  ASSERT_TRUE(split.record);
  EXPECT_EQ(split.artlength, art.size());
  EXPECT_EQ(split.record->tinfo1, 40);
}

TEST(Sauce, HintsAreTakenAsTheAnsiloveProgramTakesThem) {
  constexpr std::uint8_t character = tools::sauce::character, binarytext = tools::sauce::binarytext;
  struct Case {
    const char* what;
    std::uint8_t datatype, filetype;
    bool binaryfile;
    int columns;
    bool ice;
    int spacing;
    bool font;
  } cases[] = {
      {"ASCII", character, 0, false, 132, true, 9, true},
      {"ANSi", character, 1, false, 132, true, 9, true},
      {"ANSiMation", character, 2, false, 132, true, 9, true},
      {"RIPscrip, whose TInfo1 is in pixels", character, 3, false, 0, false, 0, false},
      {"PCBoard, whose TInfo1 ansilove does not read", character, 4, false, 0, false, 0, false},
      {"Avatar, likewise", character, 5, false, 0, false, 0, false},
      {"TundraDraw: the width alone", character, 8, false, 132, false, 0, false},
      {"BinaryText on ANSI: TInfo1 and the font name, no flags", binarytext, 40, false, 132, false, 0, true},
      {"BinaryText on binary text: twice the FileType and the flags", binarytext, 40, true, 80, true, 9, true},
      {"an XBin record", 6, 0, false, 0, false, 0, false},
  };
  for (const Case& c : cases) {
    tools::sauce::Record r;
    // Every case gets the same fields, so a different result can come only from the types and the
    // kind of file. Flags 0x05 is binary 101: bit 0 asks for iCE colours, and bits 1 and 2 hold 2,
    // which asks for 9-pixel letters.
    r.datatype = c.datatype, r.filetype = c.filetype, r.tinfo1 = 132, r.flags = 0x05, r.fontname = "IBM VGA50";
    const tools::sauce::Hints h = tools::sauce::hintsof(r, c.binaryfile);
    EXPECT_EQ(h.columns, c.columns) << c.what;
    EXPECT_EQ(h.icecolours, c.ice) << c.what;
    EXPECT_EQ(h.letterspacing, c.spacing) << c.what;
    EXPECT_EQ(h.fontname, c.font ? "IBM VGA50" : "") << c.what;
  }
}

}  // namespace
