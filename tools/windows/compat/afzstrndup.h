/* strndup, which Windows' C library lacks, declared for every file of
 * libansilove: a call without a prototype would be taken to return an int
 * and cut the pointer to 32 bits on 64-bit Windows. */
#ifndef AFZ_WINDOWS_STRNDUP_H
#define AFZ_WINDOWS_STRNDUP_H

#include <stddef.h>

char* strndup(const char* text, size_t most);

#endif
