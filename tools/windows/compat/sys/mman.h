/* What libansilove takes from <sys/mman.h>, for a build on Windows, which has
 * no mmap. The picture tool hands libansilove the art in its own memory with
 * a mapping length of zero and never asks it to load a file, so the library
 * maps nothing: an unmap of nothing succeeds, and a map fails. */
#ifndef AFZ_WINDOWS_SYS_MMAN_H
#define AFZ_WINDOWS_SYS_MMAN_H

#include <stddef.h>

#define PROT_READ 1
#define MAP_PRIVATE 2
#define MAP_FAILED ((void*)-1)

static inline void* mmap(void* address, size_t length, int protection, int flags, int fd, long long offset) {
  (void)address, (void)length, (void)protection, (void)flags, (void)fd, (void)offset;
  return MAP_FAILED;
}

static inline int munmap(void* address, size_t length) {
  (void)address;
  return length == 0 ? 0 : -1;
}

#endif
