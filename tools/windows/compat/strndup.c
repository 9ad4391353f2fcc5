/* strndup for Windows' C library: at most `most` bytes of `text`, ended. */
#include <stdlib.h>
#include <string.h>

#include "afzstrndup.h"

char* strndup(const char* text, size_t most) {
  size_t length = 0;
  while (length < most && text[length] != '\0') ++length;
  char* copy = malloc(length + 1);
  if (copy == NULL) return NULL;
  memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}
