#include "tools/imageplugin.h"

#include <dlfcn.h>

#include <filesystem>

namespace tools {

bool loadimagefromplugin(const std::string& path, Image& image, std::string& warning, std::string& why) {
  std::error_code unknown;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", unknown).parent_path();
  std::string failure;
  for (const auto& place : {self / AFZ_PLUGIN, self / AFZ_PLUGIN_FROM_BINDIR / AFZ_PLUGIN}) {
    void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      failure = ::dlerror();
      continue;
    }
    // Left loaded: the image it gives lives on in the caller.
    const auto load = reinterpret_cast<LoadImage>(::dlsym(module, imagepluginentry));
    if (load != nullptr) return load(path, image, warning, why);
    failure = place.string() + " has no " + imagepluginentry;
  }
  why = "cannot load the image reader: " + failure;
  return false;
}

}  // namespace tools
