#include "show/show.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bgi.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "show/dedication.h"
#include "show/picture.h"

const char picturename[] = "af-zirud.000";

namespace {
constexpr int darkgrey = 8;

// Each credit fills one whole 80-column row, so the console's wrap at the
// right edge starts the next one; the two rows of spaces leave blank rows.
const char* const credits[] = {
    "Artwork: Nova R [eLM]                                                           ",
    "Coding: Zorv [Drem]                                                             ",
    "                                                                                ",
    "                                                                                ",
};

// Why reading stopped early: the failing read is repeated, as the calls made
// since (drawing, the display) may have changed errno.
int readfailure(std::FILE* file) {
  std::clearerr(file);
  errno = 0;
  std::getc(file);
  return errno ? errno : EIO;
}

void reportpicturefailure(const char* what, const char* path, int error) {
  const std::string line =
      std::string("af-zirud: cannot ") + what + " the picture file \"" + path + "\": " + std::strerror(error) + "\n";
  errputs(line.c_str());
}
}  // namespace

int runshow() {
  int graphdriver = platform::bgi::vgadriver, graphmode = platform::bgi::vgahi;
  registerbgidriver(&egavgadriver);
  initgraph(&graphdriver, &graphmode, "");

  picturefile = platform::openforreading(picturename);
  const int openerror = picturefile ? 0 : errno;
  showpicture();
  const int readerror = picturefile && std::ferror(picturefile) ? readfailure(picturefile) : 0;
  if (picturefile) platform::closefile(picturefile);
  picturefile = nullptr;

  scrolldedication();
  closegraph();
  textcolor(darkgrey);
  for (const char* line : credits) cputs(line);

  if (openerror) reportpicturefailure("open", picturename, openerror);
  if (readerror) reportpicturefailure("read", picturename, readerror);
  return openerror || readerror ? 1 : 0;
}
