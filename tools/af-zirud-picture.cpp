// af-zirud-picture: make, render and check the show's picture files.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "io/failure.h"
#include "io/outputfile.h"
#include "platform/vga.h"
#include "io/printable.h"
#include "io/standardstreams.h"
#include "tools/decimal.h"
#include "tools/read/limits.h"
#include "tools/read/ansiart.h"
#include "tools/read/ansilove.h"
#include "tools/makerfolder.h"
#include "tools/picture/check.h"
#include "tools/read/convert.h"
#include "tools/read/imageplugin.h"
#include "tools/page/page.h"
#include "tools/picture/pcx.h"
#include "tools/picture/probe.h"
#include "tools/picture/png.h"
#include "tools/record/recordcommand.h"
#include "tools/report.h"
#include "tools/picture/render.h"

#ifndef AFZ_VERSION
// A build that defines no version still compiles; --version then prints this word.
#define AFZ_VERSION "unknown"
#endif

namespace {

// %FONTS% is a placeholder that usagetext replaces with the font list, so this text is not to be
// printed as it stands.
const std::string usagetemplate = std::string(
    "Usage: af-zirud-picture make [--dither] [--format NAME] [--font NAME] [--row N] INPUT OUTPUT\n"
    "       af-zirud-picture render PICTURE OUTPUT.png\n"
    "       af-zirud-picture check PICTURE\n"
    "       af-zirud-picture page [--single] [--url ADDRESS] [--title TEXT] [make's options] PICTURE OUTDIR|OUT.html\n"
    "       af-zirud-picture maker OUTDIR\n") + tools::recordusage +
    "       af-zirud-picture --help | --version\n"
    "\n"
    "Makes, renders and checks picture files for af-zirud, which shows the file\n"
    "af-zirud.000 from the directory it is started in. OUTPUT - is standard output.\n"
    "\n"
    "  make     turns an image (PNG, JPEG, GIF, BMP, TIFF, ...) into a picture file:\n"
    "           turned upright as its EXIF orientation says, scaled to fit 640x480\n"
    "           keeping its aspect, centred on black, each pixel the nearest of the\n"
    "           display's 16 colours; --dither spreads the error (Floyd-Steinberg).\n"
    "           The file is a PCX that other programs open too.\n"
    "           Text-mode art (.ans .asc .nfo .diz .txt .pcb .bin .xb .adf .idf\n"
    "           .tnd, any case, or --format NAME for another name) is drawn by\n"
    "           libansilove, its SAUCE record honoured: 80 columns of 30 rows fill\n"
    "           the screen (9-dot cells without their ninth dot); --row N shows\n"
    "           text rows N to N+29 of taller art.\n"
    "           --font NAME (for ANSI, PCBoard, binary and TundraDraw art):\n"
    "%FONTS%"
    "  render   writes the screen that af-zirud paints from PICTURE as a PNG.\n"
    "  check    tells what would make PICTURE show otherwise than meant; exit\n"
    "           status 0 when it will show as meant, 1 when not.\n"
    "  page     writes the show as a web page around PICTURE (a picture file, kept as\n"
    "           it is, or anything make reads, made with make's options): the folder\n"
    "           OUTDIR for a web site, or with --single one HTML file that opens from\n"
    "           disk and travels in a message. --url names the address the page\n"
    "           will have, so that a shared link's preview finds its picture (an\n"
    "           address not ending in / or .html is the folder's). --title names\n"
    "           the memorial in the tab, the heading and the link (af-zirud).\n"
    "  maker    writes the picture maker into OUTDIR for a web site: a page where\n"
    "           anyone makes a picture and its pages from a photo or art in their\n"
    "           own browser, uploading nothing.\n" + tools::recordhelp;

using tools::fail;
using tools::outputname;

// The defaults stand for "not asked for". page compares each field with its default to tell
// whether PICTURE may be kept as it is, so a new field needs its place in that test too. An
// explicit --row 0 counts as not asked.
struct MakeOptions {
  bool dither = false;
  std::optional<tools::ansiart::Format> format;
  const tools::ansiart::Font* font = nullptr;
  std::int64_t row = 0;
};

// Encodes the whole file in memory first, so the callback has just one write to do. Returns an
// exit status, not a bool: 0, or what fail gives after telling the reason.
int writepicture(const std::string& output, const std::vector<std::uint8_t>& indices) {
  const std::vector<std::uint8_t> file = tools::pcx::encode(indices);
  std::string why, note;
  const bool written = io::writeoutput(
      output,
      [&](std::FILE* out, std::string& reason) {
        // A short write counts as a failure, with errno read at once for the reason.
        return std::fwrite(file.data(), 1, file.size(), out) == file.size() || io::failwith(reason, std::strerror(errno));
      },
      why, &note);
  // Passed on whether or not the write succeeded.
  tools::note(output, note);
  return written ? 0 : fail(outputname(output), why);
}

// Makes the screen, 640x480 colour indices, from whatever make reads: art
// by --format or by its name, else an image.
int makescreen(const std::string& input, MakeOptions options, std::vector<std::uint8_t>& indices) {
  std::string why;
  // A format given with --format wins over the name's. `options` is a copy, so the format found
  // here never reaches the caller's.
  if (!options.format) options.format = tools::ansiart::formatofpath(input);
  if (options.format) {
    std::vector<std::uint8_t> bytes;
    if (!tools::ansiart::readfile(input, bytes, why)) return fail(input, why);
    tools::ansiart::Picture picture;
    // Dithering goes along here as well as to topicture below, so --dither holds for art and
    // images alike.
    const tools::ansiart::Request request{*options.format, options.font, options.row, options.dither,
                                          tools::ansiart::runinmodule};
    if (!tools::ansiart::render(bytes, request, picture, why)) return fail(input, why);
    for (const auto& note : picture.notes)
      tools::say(stderr, "af-zirud-picture: " + io::printable(input) + ": " + note + "\n");
    // The indices are handed over only after a successful render; on each failure above, the
    // caller's vector is left as it was.
    indices = std::move(picture.indices);
    return 0;
  }
  // From here on the input is an image. Font and row would have no effect on it, so they are
  // refused rather than silently dropped.
  if (options.font != nullptr || options.row != 0) return fail(input, "--font and --row are for text-mode art");
  tools::Image image;
  std::string warning;
  if (!tools::plugin::loadimage(input, image, warning, why)) return fail(input, why);
  if (!warning.empty()) tools::say(stderr, "af-zirud-picture: " + io::printable(input) + ": warning: " + warning + "\n");
  indices = tools::topicture(image, options.dither);
  return 0;
}

// The last part of a path's last name from its last dot ("" for a name with
// none, or one that only starts with a dot), as std::filesystem tells it,
// without bringing the library's locale code into the Windows program.
std::string extensionof(const std::string& path) {
#ifdef _WIN32
  // Windows takes both slashes as separators; elsewhere a backslash is an ordinary character in a
  // name.
  const std::size_t slash = path.find_last_of("/\\");
#else
  const std::size_t slash = path.rfind('/');
#endif
  // Cutting to the last name first keeps a folder's dot out of it: "art.png/screen" has no
  // extension.
  const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = leaf.rfind('.');
  // "a.tar.gz" gives ".gz" and ".profile" gives "". The name ".." needs its own test, since its
  // last dot is at 1, not 0.
  if (dot == std::string::npos || dot == 0 || leaf == "..") return "";
  return leaf.substr(dot);
}

// The image format an output's name gives it, as other programs go by the
// name: a picture file under such a name would open nowhere. Empty for
// another name.
std::string imagenamed(const std::string& output) {
  std::string extension = extensionof(output);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 127 may be.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::pair<const char*, const char*> names[] = {
      {".png", "PNG"},  {".jpg", "JPEG"}, {".jpeg", "JPEG"}, {".gif", "GIF"},
      {".bmp", "BMP"},  {".tif", "TIFF"}, {".tiff", "TIFF"}, {".webp", "WebP"}};
  for (const auto& [name, format] : names)
    if (extension == name) return format;
  return "";
}

// Checks the output's name before it touches the input, so a wrong name costs no work. "-" has no
// extension and passes.
int make(const std::string& input, const std::string& output, const MakeOptions& options) {
  if (const std::string format = imagenamed(output); !format.empty())
    return fail(output, "make writes a picture file (a PCX), not a " + format +
                            " image: name it .000 or .pcx");
  std::string why;
  if (!tools::isinputfile(input, why)) return fail(input, why);
  std::vector<std::uint8_t> indices;
  const int status = makescreen(input, options, indices);
  // A nonzero status means makescreen has already told the reason, so nothing is written and
  // nothing more is said.
  return status != 0 ? status : writepicture(output, indices);
}

// Takes make's options off the front of `args`; false with the reason.
bool makeoptions(std::vector<std::string>& args, MakeOptions& options, std::string& why) {
  // Stops at the first argument without "--", which leaves the names in `args`: from --row 30
  // in.ans out.000 the last two remain. A lone "-" is a name, not an option. When an option is
  // repeated, the last one counts.
  while (!args.empty() && args[0].starts_with("--")) {
    const std::string option = args[0];
    args.erase(args.begin());
    if (option == "--dither") {
      options.dither = true;
      continue;
    }
    // --dither has gone on to the next round by now, so whatever reaches this point takes a value.
    if (args.empty()) return io::failwith(why, option + " needs a value");
    const std::string value = args[0];
    args.erase(args.begin());
    if (option == "--format") {
      options.format = tools::ansiart::formatnamed(value);
      if (!options.format) return io::failwith(why, "no text-mode art format is called " + value);
    } else if (option == "--font") {
      options.font = tools::ansiart::fontnamed(value);
      if (options.font == nullptr)
        return io::failwith(why, "libansilove has no font called " + value + " (--help lists them)");
    } else if (option == "--row") {
      // Rows count from 0, so the last one is one less than the most rows allowed.
      constexpr std::int64_t lastrow = tools::makelimits.mosttextrows - 1;
      const std::optional<std::uint64_t> row = tools::wholenumber(value, lastrow);
      // The 0 is only a filler for a missing number: the check below then fails the command, so it
      // is never used as a row.
      options.row = static_cast<std::int64_t>(row.value_or(0));
      if (!row)
        return io::failwith(why, "--row takes a text row from 0 to " + std::to_string(lastrow) + ", not " + value);
    } else {
      return io::failwith(why, "unknown option " + option + "; af-zirud-picture --help tells more");
    }
  }
  return true;
}

// `page [--single] [--url ADDRESS] [--title TEXT] [make's options] PICTURE OUT`: a picture file goes in as
// it is, anything else is made into one as make makes it.
int page(std::vector<std::string> args) {
  // The page's own options must leave `args` before makeoptions runs, as that refuses options it
  // does not know and stops at the first name. Every refusal of an option comes before the input
  // is opened.
  tools::page::Options page;
  // Takes out every copy, wherever it stands, so --single may also follow the names.
  page.single = std::erase(args, std::string("--single")) > 0;
  std::string why;
  // The page's own options, each with a value, anywhere before the names.
  for (auto [option, value] : {std::pair{"--url", &page.url}, std::pair{"--title", &page.title}}) {
    // Finds only the first copy. A second --url stays in `args`, where makeoptions refuses it as
    // unknown or, after the names, the count of two fails.
    const auto at = std::find(args.begin(), args.end(), option);
    if (at == args.end()) continue;
    // The test for the end must come first, since the second half reads the element after `at`.
    if (at + 1 == args.end() || (at + 1)->empty()) return fail("page", std::string(option) + " needs a value");
    *value = *(at + 1);
    // Erasing makes `at` invalid; the next round searches afresh.
    args.erase(at, at + 2);
  }
  if (!tools::page::validurl(page.url, why) || !tools::page::validtitle(page.title, why)) return fail("page", why);
  MakeOptions options;
  if (!makeoptions(args, options, why)) return fail("page", why);
  // No exit status but a sign to run, which answers a negative value with the usage error for
  // page.
  if (args.size() != 2) return -1;
  const std::string &input = args[0], &output = args[1];
  if (!tools::isinputfile(input, why)) return fail(input, why);
  std::optional<std::vector<std::uint8_t>> given;
  // Any of make's options asks for a picture to be made, so the input is then not read as a
  // finished one and `given` stays empty.
  const bool asked = options.dither || options.format || options.font != nullptr || options.row != 0;
  if (!asked && !tools::page::readinput(input, given, why)) return fail("page", why);
  if (given) {
    // Bytes to be kept as they are must not be in another format that otherformat recognises; they
    // are refused before any page is written.
    if (const std::string format = tools::otherformat(*given); !format.empty())
      return fail(input, tools::notapicture(format));
  }
  std::vector<std::uint8_t> picture;
  if (given) {
    picture = std::move(*given);
  } else {
    std::vector<std::uint8_t> indices;
    if (const int status = makescreen(input, options, indices)) return status;
    // The same encoding that writepicture uses, kept in memory because the page takes the bytes
    // themselves.
    picture = tools::pcx::encode(indices);
  }
  return tools::page::writepage(picture, output, page, why) ? 0 : fail("page", why);
}

std::string usagetext() {
  std::string fonts;
  for (const auto& f : tools::ansiart::fonts()) {
    std::string line = "             " + std::string(f.name);
    // Pads each line to 28 columns so that the descriptions line up. resize also cuts, so a font
    // name reaching past that column would lose its end.
    line.resize(28, ' ');
    fonts += line + f.description + "\n";
  }
  std::string text = usagetemplate;
  // The 7 is the length of "%FONTS%". The placeholder must be in the template: without it find
  // gives npos and replace throws std::out_of_range.
  text.replace(text.find("%FONTS%"), 7, fonts);
  return text;
}

int render(const std::string& picture, const std::string& output) {
  std::string why, note;
  if (!tools::isinputfile(picture, why)) return fail(picture, why);
  // An empty result carries its reason in `why`; the screen is read through the pointer below only
  // after this check.
  const auto screen = tools::renderpicture(picture, why);
  if (!screen) return fail(picture, why);
  const bool written = io::writeoutput(
      output,
      [&](std::FILE* out, std::string& reason) {
        // The PNG's size is fixed to the display's, so the screen must hold width times height
        // indices.
        return tools::writepalettepng(out, screen->data(), platform::vga::width, platform::vga::height, reason);
      },
      why, &note);
  tools::note(output, note);
  return written ? 0 : fail(outputname(output), why);
}

// What each command takes after its options, as its usage line has it;
// empty for a command there is not.
std::string argumentsof(const std::string& command) {
  // Also serves run as its list of known commands: one missing here gets no answer to `COMMAND
  // --help` and no arguments named in its usage error.
  const std::pair<const char*, const char*> commands[] = {
      {"make", "INPUT and OUTPUT"}, {"render", "PICTURE and OUTPUT.png"},
      {"check", "PICTURE"},         {"page", "PICTURE and OUTDIR or OUT.html"},
      {"record", "PICTURE and OUTPUT"}, {"maker", "OUTDIR"}};
  for (const auto& [name, arguments] : commands)
    if (command == name) return arguments;
  return "";
}

// Picks the command and returns the exit status. `args` is a copy because the command and its
// options are taken off its front, until only the names are left to count.
int run(std::vector<std::string> args) {
  const std::string usage = usagetext();
  if (args.empty()) {
    // Help that was not asked for goes to standard error with status 2; asked for, it goes to
    // standard output with 0.
    tools::say(stderr, usage);
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    tools::say(stdout, usage);
    return 0;
  }
  if (args[0] == "--version") {
    tools::say(stdout, std::string("af-zirud-picture ") + AFZ_VERSION + "\n" + "built with libansilove " +
                           tools::ansiart::libraryversion() + "\n");
    return 0;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  // `af-zirud-picture make --help` asks for the help, as the tool's own --help does.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h") && !argumentsof(command).empty()) {
    // Reached only when --help comes right after a known command. After an unknown one it falls
    // through to the usage error at the end.
    tools::say(stdout, usage);
    return 0;
  }
  MakeOptions options;
  std::string why;
  // Only make's options are read here; page calls makeoptions itself, after taking out its own.
  if (command == "make" && !makeoptions(args, options, why)) return fail("make", why);
  // A wrong number of names is no error yet: it matches none of these lines and ends at failusage.
  if (command == "make" && args.size() == 2) return make(args[0], args[1], options);
  if (command == "render" && args.size() == 2) return render(args[0], args[1]);
  if (command == "check" && args.size() == 1)
    return tools::isinputfile(args[0], why) ? tools::check(args[0], stdout, stderr) : fail(args[0], why);
  // Gets its arguments unread and uncounted, unlike the commands around it.
  if (command == "record") return tools::recordcommand(args);
  if (command == "maker" && args.size() == 1)
    return tools::writemaker(args[0], why) ? 0 : fail("maker", why);
  if (command == "page")
    if (const int status = page(args); status >= 0) return status;
  // Reached by an unknown command, by a wrong number of names and by page's -1.
  return tools::failusage(command, argumentsof(command));
}

// Whatever a command wrote to standard output must have got there: a full
// disk or a closed pipe is an error, as with the standard tools.
bool closeoutput() {
  // Flushed and asked for errors first, because the stream may not be used after fclose.
  const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
  // fclose stands on the left so that it runs even when the flush has failed.
  return std::fclose(stdout) == 0 && flushed;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before any file is opened: on POSIX a new file gets the lowest free descriptor, so with
  // standard output closed it could take that number.
  io::holdclosedstandardstreams();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The command must be finished before closeoutput, as nothing can be printed to standard output
  // after it.
  const int status = run(args);
  // One failure, one line: the close fails again on what a command that
  // wrote OUTPUT - through writeoutput has already told of.
  if (!closeoutput() && !tools::failed()) return fail("standard output", std::strerror(errno));
  // A command that has already told of its failure keeps its own status, even when the close fails
  // too.
  return status;
}
