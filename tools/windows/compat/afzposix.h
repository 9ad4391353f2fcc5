// What the tool's shared sources ask of <sys/stat.h> that Windows' C library
// does not define: no path on Windows opens a socket, so no file is one.
#pragma once

#include <sys/stat.h>

#ifndef S_ISSOCK
#define S_ISSOCK(mode) 0
#endif
