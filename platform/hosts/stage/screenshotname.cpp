/*
 * Joins a fixed prefix, a strftime stamp and a counter into one name.
 */
#include "platform/hosts/stage/screenshotname.h"

namespace platform::screenshot {

std::string filename(const std::tm* local, int press) {
  // Starts empty, so a null time with press 1 gives af-zirud-.png.
  char stamp[32] = "";
  if (local != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local);
  return std::string("af-zirud-") + stamp + (press > 1 ? "-" + std::to_string(press) : "") + ".png";
}

}  // namespace platform::screenshot
