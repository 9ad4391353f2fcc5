# The making core: what `make` and `page` make, from bytes and pixels already
# in memory to the picture file, its preview and the pages around it. It
# reads no file and loads no module, so that every shell links the same
# code: the Linux tool (with GdkPixbuf and libansilove's module around it),
# the maker's WebAssembly (the browser decodes), a Windows tool. Each shell
# brings the libpng and the libansilove call (tools/read/ansilove.cpp) it has.
# include(maker/making.cmake) from any build gives the list as afz_making_files.
set(afz_making_files
  # the colours and the photo's scaling
  tools/read/convert.cpp
  # text-mode art: SAUCE, each format's layout, the screen's window of it
  tools/read/ansiart.cpp tools/read/sauce.cpp tools/read/artlayout.cpp tools/read/ansi.cpp tools/read/pcboard.cpp
  tools/read/tundradraw.cpp tools/read/binarytext.cpp tools/read/artworx.cpp tools/read/icedraw.cpp tools/read/xbin.cpp
  # the picture file, and the show's own picture stage painting it
  tools/picture/pcx.cpp tools/picture/render.cpp tools/picture/painting.cpp tools/picture/countedstream.cpp
  # the page around it, and its previews as PNGs made in memory
  tools/page/compose.cpp tools/page/offline.cpp tools/page/previews.cpp tools/page/sha256.cpp tools/page/text.cpp
  io/png.cpp tools/decimal.cpp)
list(TRANSFORM afz_making_files PREPEND ${PROJECT_SOURCE_DIR}/)
