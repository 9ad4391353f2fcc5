/*
 * Lists candidate folders from the running program's own location, then takes the first that holds
 * the wanted file.
 */
#include "tools/datafolder.h"

#include <cstring>
#include <vector>

#include "io/failure.h"

namespace tools {

bool finddata(const DataPlace& place, const char* firstfile, const char* what, std::filesystem::path& folder,
              std::string& why) {
  namespace fs = std::filesystem;
  // Passed so the calls below don't throw; its value goes unread, since a failed test counts as a
  // no.
  std::error_code unknown;
  const fs::path self = fs::read_symlink("/proc/self/exe", unknown).parent_path();
  std::vector<fs::path> places = {self / place.frombindir};
  // Compares the folders themselves, not their spelling; an error gives false, which leaves the
  // source tree out.
  if (std::strlen(place.buildtree) > 0 && fs::equivalent(self, place.builtin, unknown))
    places.emplace_back(place.buildtree);
  for (const fs::path& candidate : places)
    if (fs::is_regular_file(candidate / firstfile, unknown)) {
      folder = candidate;
      return true;
    }
  std::string reason = std::string(what) + " files are not installed (looked in";
  // Tidies the text only: /a/bin/../share reads as /a/share.
  for (const fs::path& candidate : places) reason += " " + candidate.lexically_normal().string();
  return io::failwith(why, reason + "); in a source tree, ./web.sh builds them");
}

}  // namespace tools
