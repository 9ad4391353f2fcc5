/* libgd as the maker builds it: PNG through libpng and zlib, nothing else
   (no fonts, no other formats, no threads): what libansilove draws with. */
#define HAVE_LIBPNG 1
#define HAVE_LIBZ 1
#define HAVE_STDINT_H 1
#define HAVE_INTTYPES_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define HAVE_LIBM 1
