// The show on the Windows host with every present's real time written down:
// how evenly the host's timer paces it on this system (or under Wine).
//   af-zirud-frametimes.exe TIMES   one line per present: seconds since the
//                                   first, then g (graphics) or t (text)
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/hosts/stage/desktop.h"
#include "show/show.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  struct Present {
    std::chrono::steady_clock::time_point when;
    platform::Shown shown;
  };
  std::vector<Present> presents;
  presents.reserve(1 << 16);
  const int status = platform::runondesktop(
      runshow, {picturename}, [&](std::chrono::steady_clock::time_point when, platform::Shown shown) { presents.push_back({when, shown}); });
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 3;
  for (const Present& p : presents)
    std::fprintf(out, "%.6f %c\n", std::chrono::duration<double>(p.when - presents.front().when).count(),
                 p.shown == platform::Shown::graphics ? 'g' : 't');
  const bool written = std::fflush(out) == 0 && !std::ferror(out);
  return std::fclose(out) == 0 && written ? status : 3;
}
