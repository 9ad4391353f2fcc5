// Opening the picture in a page: the page's script fetches it from beside the
// page, and the show reads the bytes as they arrive through a stream of its
// own, as it reads a file on a slow disk: a read with nothing there yet waits
// (browser.h's waitforbytes), so the picture paints while it downloads. No
// file system is built into the page: the machine's disk holds this source.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // fopencookie
#endif
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/files.h"
#include "platform/hosts/browser/browser.h"
#include "platform/hosts/browser/browserpage.h"

namespace platform {
namespace {

// The errno a DOS program would have met for each way the fetch went wrong.
int errorof(int problem) {
  switch (problem) {
    case browserpage::missing: return ENOENT;
    case browserpage::refused: return EACCES;
    case browserpage::abandoned: return EINTR;  // a key ended the wait
    default: return EIO;
  }
}

ssize_t readpicture(void*, char* to, size_t size) {
  for (;;) {
    const int got = afz_pictureread(to, static_cast<int>(size));
    if (got > 0) return got;
    if (got < 0) {
      // A file cut at the page's limit ends as a whole one: the note says so.
      const int problem = afz_pictureproblem();
      if (problem == browserpage::whole || problem == browserpage::cut) return 0;
      errno = errorof(problem);
      return -1;
    }
    if (!browser::waitforbytes()) afz_pictureabandon();
  }
}

// The page fetches one picture, the one its address names; the machine's
// disk answers the show's open of its file with it.
class PictureSource final : public FileSource {
 public:
  std::FILE* open() override {
    int state;
    while ((state = afz_picturestate()) == browserpage::asking)
      if (!browser::waitforbytes()) afz_pictureabandon();
    if (state == browserpage::nofile) {
      errno = errorof(afz_pictureproblem());
      return nullptr;
    }
    return fopencookie(nullptr, "rb", {readpicture, nullptr, nullptr, nullptr});
  }
};

}  // namespace

std::unique_ptr<FileSource> browser::picturesource() { return std::make_unique<PictureSource>(); }

}  // namespace platform
