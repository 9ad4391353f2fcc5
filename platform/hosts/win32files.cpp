// Opening files on Windows. A named pipe there never holds an open waiting
// for a writer, so a plain binary fopen is what the show expects.
#include <cstdio>

#include "platform/files.h"

namespace platform {

std::FILE* openforreading(const char* name) { return std::fopen(name, "rb"); }

}  // namespace platform
