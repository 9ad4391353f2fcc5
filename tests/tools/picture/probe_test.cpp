/*
 * Checks how other image and text-art formats are told from a picture file. otherformat is given
 * the first bytes, or a whole file where a record at its end matters, and returns a name or an
 * empty string. The last test goes through renderpicture, which turns that name into its reason
 * and must still draw a real picture complete.
 */
#include "tools/picture/probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/rig.h"
#include "tools/picture/pcx.h"
#include "tools/picture/render.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

Bytes bytesof(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(Probe, NamesEachFormatByItsMarkAndNoPictureFile) {
  using namespace std::string_literals;
  // The s suffix keeps the NULs inside a literal, where a plain C string would end at the first.
  // "\x04" stands apart from "1.4" because a hex escape takes in the digits after it. The BMP
  // cases differ at byte 14, the size of the second header: 0x28 and 0x7C are known, 0x29 is not.
  const struct {
    std::string head, format;
  } cases[] = {
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, "a PNG image"},
      {"\xFF\xD8\xFF\xE0\0\x10JFIF"s, "a JPEG image"},
      {"GIF87a\x08\0"s, "a GIF image"},
      {"GIF89a\x08\0"s, "a GIF image"},
      {"BM\x36\x0C\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0"s, "a BMP image"},
      {"BM\x36\x0C\0\0\0\0\0\0\x36\0\0\0\x7C\0\0\0"s, "a BMP image"},
      {"II*\0\x08\0\0\0"s, "a TIFF image"},
      {"MM\0*\0\0\0\x08"s, "a TIFF image"},
      {"RIFF\x24\0\0\0WEBPVP8 "s, "a WebP image"},
      {"\x1b[0;1;33mhello"s, "text-mode art (ANSI)"},
      {"XBIN\x1aP\0\x19\0"s, "text-mode art (XBin)"},
      {"\x18TUNDRA24\x01"s, "text-mode art (TundraDraw)"},
      {"\x04" "1.4\0\0\0\0"s, "text-mode art (iCE Draw)"},
      {"@X0Fhello"s, "text-mode art (PCBoard)"},
      // Not one of them: a picture's own header, and what merely starts alike.
      {std::string(128, '\0'), ""},
      {"BM is how this begins, and that is all"s, ""},
      {"BM\x36\x0C\0\0\0\0\0\0\x36\0\0\0\x29\0\0\0"s, ""},
      {"RIFF\x24\0\0\0AVI LIST"s, ""},
      {"@XYZ"s, ""},
      {"GIF8"s, ""},
      {"\x89PNG"s, ""},
      {""s, ""},
  };
  for (const auto& c : cases) {
    const Bytes head = bytesof(c.head);
    EXPECT_EQ(tools::otherformat(head.data(), head.size()), c.format) << '"' << c.head << '"';
  }
  const Bytes picture = tools::pcx::encode(Bytes(640 * 480, 7));
  EXPECT_EQ(tools::otherformat(picture), "") << "a picture file that make writes";
}

TEST(Probe, NamesArtByTheSauceRecordAtItsEnd) {
  Bytes art = bytesof("plain words\r\n\x1a");
  const std::size_t text = art.size();
  art.resize(text + tools::saucesize, 0);
  std::copy_n("SAUCE00", 7, art.begin() + static_cast<std::ptrdiff_t>(text));
  EXPECT_EQ(tools::otherformat(art), "text-mode art (a SAUCE record)");
  // The text is 14 bytes long, so the record starts at 14 and byte 19 is the first digit of its
  // version.
  art[text + 5] = '1';
  EXPECT_EQ(tools::otherformat(art), "") << "SAUCE10 is no record";
}

// Render reads a picture once, as from a pipe: the probe hands the bytes it
// looked at on to the show, and a file of another format draws nothing.
TEST(Probe, RenderNamesAnImageAndDrawsAPictureWhole) {
  testing_support::ScratchDirectory scratch;
  Bytes indices(640 * 480);
  // The colour steps about every 91 pixels, and a row starts 7 colours after the one above. Bytes
  // lost or repeated between the probe and the show would therefore shift the picture visibly.
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i * 7 / 640 % 16);
  scratch.write("picture.000", tools::pcx::encode(indices));
  scratch.write("photo.000", bytesof("\xFF\xD8\xFF\xE0 and a photograph's bytes after it"));
  std::string why;
  EXPECT_EQ(tools::renderpicture("picture.000", why), indices) << why;
  EXPECT_FALSE(tools::renderpicture("photo.000", why));
  EXPECT_EQ(why, "a JPEG image, not a picture file: af-zirud-picture make turns it into one");
  scratch.write("short.000", {0});
  EXPECT_TRUE(tools::renderpicture("short.000", why)) << "a picture shorter than the marks: " << why;
}

}  // namespace
