#include "tools/picture/check.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>

#include "io/failure.h"
#include "io/printable.h"
#include "platform/hosts/files/hostfiles.h"
#include "platform/vga.h"
#include "tools/picture/countedstream.h"
#include "tools/picture/painting.h"
#include "tools/picture/pcx.h"

namespace tools {
namespace {
using pcx::headersize, pcx::width, pcx::height, pcx::paletteblocksize, pcx::paletteblockmarker;


// The file as the show's decoder reads it: a stdio stream of our own over the
// opened file, which counts the bytes, keeps the header and the last bytes
// read (where a palette block would be), and ends at the options' bytes(). The header
// is read ahead and handed out again, so that from a pipe the decoder still
// reads past it as it does from any file it cannot seek. The stream goes to
// the machine's disk, which closes it; the tap outlives it.
class Tap {
 public:
  Tap(std::FILE* file, long long bytelimit)
      : file_(file), bytelimit_(bytelimit), seekable_(std::fseek(file, 0, SEEK_CUR) == 0) {}
  Tap(const Tap&) = delete;
  Tap& operator=(const Tap&) = delete;

  bool readheader(std::string& why) {
    headerbytes_ = std::fread(header_.data(), 1, header_.size(), file_);
    return !std::ferror(file_) || io::failwith(why, std::strerror(errno));
  }
  std::FILE* stream() { return fopencookie(this, "rb", {&Tap::read, nullptr, &Tap::seek, nullptr}); }

  std::size_t headerbytes() const { return headerbytes_; }
  int header(std::size_t at) const { return header_[at]; }
  int header16(std::size_t at) const { return header_[at] | header_[at + 1] << 8; }
  long long position() const { return position_; }
  // The byte at `at`, one of the last paletteblocksize read.
  int recent(long long at) const { return tail_[static_cast<std::size_t>(at % paletteblocksize)]; }
  int error() const { return error_; }
  bool stopped() const { return stopped_; }

 private:
  static ssize_t read(void* cookie, char* buffer, std::size_t size) { return static_cast<Tap*>(cookie)->fill(buffer, size); }
  static int seek(void* cookie, off64_t* offset, int whence) { return static_cast<Tap*>(cookie)->moveto(*offset, whence); }

  ssize_t fill(char* buffer, std::size_t size) {
    if (position_ >= bytelimit_) {
      std::uint8_t more;
      stopped_ = std::fread(&more, 1, 1, file_) == 1;
      return 0;
    }
    size = std::min<std::size_t>(size, static_cast<std::size_t>(bytelimit_ - position_));
    std::size_t got = 0;
    if (replaying_ && position_ < static_cast<long long>(headerbytes_)) {
      got = std::min(size, headerbytes_ - static_cast<std::size_t>(position_));
      std::memcpy(buffer, header_.data() + position_, got);
    }
    got += std::fread(buffer + got, 1, size - got, file_);
    if (std::ferror(file_)) {
      error_ = errno;
      return -1;
    }
    for (std::size_t i = 0; i < got; ++i)
      tail_[static_cast<std::size_t>((position_ + static_cast<long long>(i)) % paletteblocksize)] =
          static_cast<std::uint8_t>(buffer[i]);
    position_ += static_cast<long long>(got);
    return static_cast<ssize_t>(got);
  }

  // stdio asks where the stream is with a zero move from the current place;
  // any other move needs a file that can seek.
  int moveto(off64_t& offset, int whence) {
    if (whence == SEEK_CUR && offset == 0) {
      offset = position_;
      return 0;
    }
    if (!seekable_) {
      errno = ESPIPE;
      return -1;
    }
    if (whence == SEEK_CUR) offset += position_, whence = SEEK_SET;
    if (fseeko(file_, offset, whence) != 0) return -1;
    offset = position_ = ftello(file_);
    replaying_ = false;
    return 0;
  }

  std::FILE* file_;
  long long bytelimit_;
  bool seekable_;
  std::array<std::uint8_t, headersize> header_{};
  std::size_t headerbytes_ = 0;
  bool replaying_ = true;
  long long position_ = 0;
  std::array<std::uint8_t, paletteblocksize> tail_{};
  int error_ = 0;
  bool stopped_ = false;
};

std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// What the show's decoder drew, seen one putpixel call at a time. Pixels of
// one code come in a row with the stream at the same place, so a change of
// place starts the next code.
struct Walk {
  long long pixellimit = 0;
  std::FILE* stream = nullptr;
  std::function<void()> stop;  // ends the run: checked far enough
  long long pixels = 0;
  struct Code {
    long long end = headersize;  // where the stream stood after it
    int x = 0, y = 0, count = 0;
  } code;
  int lastx = -1, lasty = 0;  // the last pixel in the screen's rows
  bool belowscreen = false;
  long long above15 = 0;
  std::string firstabove15, crossing;

  void pixel(int x, int y, int colour) {
    if (++pixels > pixellimit) return stop();
    if (y >= height) belowscreen = true;
    if (y < 0 || y >= height) return;
    const long long place = ftello(stream);
    if (place != code.end) {
      endcode();
      code = {place, x, y, 0};
      if (colour > 15 && x >= 0 && x < width && above15++ == 0)
        firstabove15 = at(x, y) + ", value " + std::to_string(colour);
    }
    ++code.count;
    lastx = x;
    lasty = y;
  }

  // The end-of-row test comes after a whole run and asks only whether the
  // 16-bit column is exactly 640.
  void endcode() {
    if (!crossing.empty() || code.x < 0 || code.x >= width || code.x + code.count <= width) return;
    crossing = "a run of " + std::to_string(code.count) + " from " + at(code.x, code.y) +
               " crosses the end of the row: the show does not start a new row there; its 16-bit column runs on "
               "off the screen, through negative values after 32767, and comes round to column 0 of the same row "
               "65,536 pixels after the row began, where the pixels that follow are drawn";
  }

  // Rows finished: a row ends when a run leaves the column exactly at 640.
  int rows() const { return belowscreen ? height : lastx < 0 ? 0 : lasty + (lastx == width - 1 ? 1 : 0); }
};

void noteheader(const Tap& tap, CheckReport& report) {
  if (tap.header(0) != pcx::zsoft) {
    report.notes.push_back("the header is not a PCX header; the show never reads it");
    return;
  }
  const int w = tap.header16(8) - tap.header16(4) + 1, h = tap.header16(10) - tap.header16(6) + 1;
  const int bits = tap.header(3), planes = tap.header(65), perline = tap.header16(66);
  if (bits != 8 || planes != 1)
    report.problems.push_back("the header says " + std::to_string(planes) + " plane(s) of " + std::to_string(bits) +
                              " bit(s) a pixel; the show reads one byte a pixel, so this shows as noise");
  if (w != width || perline != width)
    report.problems.push_back("the header says " + std::to_string(w) + " pixels and " + std::to_string(perline) +
                              " bytes a row; the show always draws 640 pixels a row");
  if (h != height)
    report.notes.push_back("the header says " + std::to_string(h) + " rows; the show decodes to the end of the file");
}

// A palette block after the whole picture is what a PCX file of 256 colours
// ends with: the show decodes it below the screen, where nothing shows, and
// other PCX readers take their colours from it. Only colours of its own would
// make those readers show the picture otherwise than the show does.
void notepalette(const Tap& tap, long long colours, CheckReport& report) {
  for (int i = 0; i < static_cast<int>(platform::vga::palette.size()); ++i) {
    const colour::Rgb& c = platform::vga::palette[static_cast<std::size_t>(i)];
    const long long at = colours + 3LL * i;
    if (tap.recent(at) == c.r && tap.recent(at + 1) == c.g && tap.recent(at + 2) == c.b) continue;
    report.notes.push_back("the palette block after the picture gives colour " + std::to_string(i) + " as (" +
                           std::to_string(tap.recent(at)) + ", " + std::to_string(tap.recent(at + 1)) + ", " +
                           std::to_string(tap.recent(at + 2)) +
                           "), not the display's: other PCX readers show its colours, the show the display's 16");
    return;
  }
}

void judge(const Tap& tap, Walk& walk, const CheckOptions& options, CheckReport& report) {
  walk.endcode();
  if (walk.above15 > 0)
    report.problems.push_back(std::to_string(walk.above15) + " code(s) give colour values above 15 (the first at " +
                              walk.firstabove15 + "); the show uses only their low four bits");
  if (!walk.crossing.empty()) report.problems.push_back(walk.crossing);
  if (tap.stopped() || walk.pixels > walk.pixellimit) {
    report.problems.push_back(
        "the file holds more than the codes of " + std::to_string(options.rows) +
        " rows and was checked no further: the show decodes all of it, below the screen until its 16-bit row "
        "counter comes round to row 0 after 65,536 rows, then over the picture");
    return;
  }
  const long long end = tap.position(), pictureend = walk.code.end;
  const bool palette = end >= headersize + paletteblocksize && tap.recent(end - paletteblocksize) == paletteblockmarker;
  if (walk.rows() < height) {
    report.problems.push_back("the file's codes cover " + std::to_string(walk.rows()) +
                              " of 480 rows; the rows below stay black" +
                              (palette ? ", and the palette block shows as a strip of stray pixels under the picture" : ""));
    // What follows the last code that drew is zero-length runs, two bytes each,
    // and perhaps a run code cut off.
    if (!palette && (end - pictureend) % 2 == 1)
      report.problems.push_back("the file ends in a run code with no colour byte after it");
    return;
  }
  const long long paletteat = end - paletteblocksize;
  const long long stray = palette && pictureend <= paletteat ? paletteat - pictureend : end - pictureend;
  if (stray > 0)
    report.problems.push_back(std::to_string(stray) +
                              " byte(s) after row 479 are not a palette block; the show decodes them below the screen");
  else if (palette)
    notepalette(tap, paletteat + 1, report);
}

// A file of no more than a header says so: the header's length is news
// only to a file that has some of it.
std::string nopicturedata(long long length, const std::string& path) {
  const std::string black = "no picture data: the screen stays black";
  if (length == 0) return std::string(nothingin(path.c_str())) + ", " + black;
  if (length < headersize)
    return "the file ends " + std::to_string(length) + " byte(s) into the 128-byte header, " + black;
  return "no picture data after the 128-byte header: the screen stays black";
}

bool decode(Tap& tap, const std::string& path, const CheckOptions& options, CheckReport& report, std::string& why) {
  Walk walk;
  walk.pixellimit = options.pixels();
  walk.stream = tap.stream();
  if (walk.stream == nullptr) return io::failwith(why, std::strerror(errno));
  Painting painting(platform::streamsource(walk.stream));
  walk.stop = [&] { painting.host.endrun(0); };
  painting.machine.graphics.observepixels([&](int x, int y, int colour) { walk.pixel(x, y, colour); });
  painting.run();
  if (tap.error() != 0) return io::failwith(why, std::strerror(tap.error()));
  if (tap.position() <= headersize && !tap.stopped()) {
    report.problems.push_back(nopicturedata(static_cast<long long>(tap.headerbytes()), path));
    return true;
  }
  noteheader(tap, report);
  judge(tap, walk, options, report);
  return true;
}
}  // namespace

bool checkpicture(const std::string& path, CheckReport& report, std::string& why, const CheckOptions& options) {
  std::FILE* file = platform::hostfiles::openforreading(path.c_str());
  if (file == nullptr) return io::failwith(why, std::strerror(errno));
  bool read = false;
  {
    Tap tap(file, options.bytes());
    read = tap.readheader(why) && decode(tap, path, options, report, why);
  }
  if (std::fclose(file) != 0 && read) return io::failwith(why, std::strerror(errno));
  return read;
}

int check(const std::string& path, std::FILE* out, std::FILE* err, const CheckOptions& options) {
  CheckReport report;
  std::string why;
  if (!checkpicture(path, report, why, options)) {
    std::fprintf(err, "af-zirud-picture: %s: %s\n", io::printable(path).c_str(), why.c_str());
    return 2;
  }
  const std::string name = io::printable(path);
  bool written = true;
  auto line = [&](const char* kind, const std::string& text) {
    written &= std::fprintf(out, "%s: %s%s\n", name.c_str(), kind, text.c_str()) >= 0;
  };
  for (const auto& problem : report.problems) line("problem: ", problem);
  for (const auto& note : report.notes) line("note: ", note);
  if (report.problems.empty()) line("", "shows as meant");
  // The caller names the failed output; the status must not say success.
  if (!written || std::fflush(out) != 0) return 2;
  return report.problems.empty() ? 0 : 1;
}

}  // namespace tools
