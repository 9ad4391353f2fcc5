#include "show/show.h"

#include <cerrno>
#include <cstring>

#include "platform/bgi.h"
#include "platform/conio.h"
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
  std::fprintf(stderr, "af-zirud: cannot %s the picture file \"%s\": %s\n", what, path, std::strerror(error));
}
}  // namespace

int runshow() { return runshow(picturename); }

int runshow(const char* picturepath) {
  int graphdriver = platform::bgi::vgadriver, graphmode = platform::bgi::vgahi;
  registerbgidriver(&egavgadriver);
  initgraph(&graphdriver, &graphmode, "");

  picturefile = platform::openforreading(picturepath);
  const int openerror = picturefile ? 0 : errno;
  showpicture();
  const int readerror = picturefile && std::ferror(picturefile) ? readfailure(picturefile) : 0;
  if (picturefile) std::fclose(picturefile);
  picturefile = nullptr;

  scrolldedication();
  closegraph();
  textcolor(darkgrey);
  for (const char* line : credits) cputs(line);

  if (openerror) reportpicturefailure("open", picturepath, openerror);
  if (readerror) reportpicturefailure("read", picturepath, readerror);
  return openerror || readerror ? 1 : 0;
}
