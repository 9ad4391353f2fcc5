// libansilove ends each rendering by having libgd write the drawing as a PNG
// (gdImagePngPtr), which the tool decodes straight back into pixels: that
// PNG only crosses from the module to the tool in memory and is never kept.
// At libgd's default zlib level its deflating is most of the rendering's own
// time for a screen of art, so the module gives libansilove a gdImagePngPtr
// of its own that stores the rows instead (level 0: the same PNG pixels, no
// compression). The dynamic linker binds libansilove's call to this
// definition because the module comes before libgd among the libraries it
// loads. A libansilove that called another writer would only be slower.
extern "C" {
struct gdImageStruct;
// libgd's own writer with a chosen zlib level (gd.h).
void* gdImagePngPtrEx(gdImageStruct* image, int* size, int level);

__attribute__((visibility("default"))) void* gdImagePngPtr(gdImageStruct* image, int* size) {
  constexpr int stored = 0;
  return gdImagePngPtrEx(image, size, stored);
}
}
