/*
 * Looks for the module relative to the running program's own path, and turns the entry found there
 * into a typed function pointer to call.
 */
#include "tools/imageplugin.h"

#include <dlfcn.h>

#include <filesystem>

namespace tools {

void* pluginentry(const char* name, std::string& why) {
  std::error_code unknown;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", unknown).parent_path();
  std::string failure;
  // When both places fail, `why` tells of the second alone.
  for (const auto& place : {self / AFZ_PLUGIN, self / AFZ_PLUGIN_FROM_BINDIR / AFZ_PLUGIN}) {
    void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      failure = ::dlerror();
      continue;
    }
    if (void* entry = ::dlsym(module, name)) return entry;
    failure = place.string() + " has no " + name;
  }
  why = "cannot load the image reader: " + failure;
  return nullptr;
}

bool loadimagefromplugin(const std::string& path, Image& image, std::string& warning, std::string& why) {
  // The cast checks nothing; the static_asserts beside the entries' definitions keep the
  // signatures equal.
  const auto load = reinterpret_cast<LoadImage>(pluginentry(imagepluginentry, why));
  // On null, `why` already holds pluginentry's reason.
  return load != nullptr && load(path, image, warning, why);
}

}  // namespace tools
