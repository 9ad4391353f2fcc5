/*
 * Finds a reader module on disk, looks up its C entry and, for images, copies what the entry
 * returns into the tool's own types. A failed lookup reaches the caller as a null entry with `why`
 * already filled in.
 */
#include "tools/read/imageplugin.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tools {

const Plugin imageplugin{AFZ_IMAGEPLUGIN, "afz_loadimage", "image reader"};
const Plugin artplugin{AFZ_ARTPLUGIN, "afz_runansilove", "text-mode art reader"};

void* pluginentry(const Plugin& plugin, std::string& why) {
  std::error_code unknown;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", unknown).parent_path();
  std::string failure;
  for (const auto& place : {self / plugin.module, self / AFZ_PLUGIN_FROM_BINDIR / plugin.module}) {
    void* module = ::dlopen(place.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
      // Copied at once, since the next dl call may overwrite dlerror's text; if both places fail,
      // the second's reason is reported.
      failure = ::dlerror();
      continue;
    }
    if (void* entry = ::dlsym(module, plugin.entry)) return entry;
    failure = place.string() + " has no " + plugin.entry;
  }
  // The verdict is the null entry, so the reason is set here by hand.
  why = std::string("cannot load the ") + plugin.reader + ": " + failure;
  return nullptr;
}

bool plugin::loadimage(const std::string& path, Image& image, std::string& warning, std::string& why) {
  const auto load = reinterpret_cast<afz_loadimage_entry>(pluginentry(imageplugin, why));
  if (load == nullptr) return false;
  afz_image loaded{0, 0, nullptr};
  char warned[afz_reasonsize] = "", reason[afz_reasonsize] = "";
  const int ok = load(path.c_str(), &loaded, warned, sizeof warned, reason, sizeof reason);
  // Owns the malloc'd pixels before `ok` is looked at, so every return below frees them; a null
  // pointer is left alone.
  const std::unique_ptr<unsigned char, decltype(&std::free)> owned(loaded.rgba, std::free);
  warning = warned;
  if (!ok) return io::failwith(why, reason);
  image.width = loaded.width, image.height = loaded.height;
  // Widened before multiplying: 640x480 gives 1,228,800 bytes.
  image.rgba.assign(loaded.rgba, loaded.rgba + std::size_t(loaded.width) * loaded.height * 4);
  return true;
}

}  // namespace tools
