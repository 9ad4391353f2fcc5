// io/standardstreams.h on Windows: a program started with no standard
// stream (from Explorer, or by a parent that passed none) finds the C
// runtime's descriptor 0, 1 or 2 free, and the next file it opens would
// take it. Each such one is held by NUL, opened the other way round, so
// that using it fails as on a closed stream.
#include <fcntl.h>
#include <io.h>

#include "io/standardstreams.h"

namespace io {

void holdclosedstandardstreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (_get_osfhandle(fd) != -1) continue;
    const int held = _wopen(L"NUL", fd == 0 ? _O_WRONLY : _O_RDONLY);
    if (held >= 0 && held != fd) {
      _dup2(held, fd);
      _close(held);
    }
  }
}

}  // namespace io
