// The real show in a real window, started the way the desktop entry starts it
// and watched from inside: when each frame was presented, the CPU the process
// used while the scroller ran and while the text screen waited, its start-up
// time and its peak memory. Run by bench/run.sh under Xvfb with no terminal,
// which ends graphics with a key after the chosen time and the text screen
// with a second key.
//
//   window_bench DIR RESULTS   start the show in DIR, write the figures to RESULTS
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/hosts/stage/desktop.h"
#include "platform/machine.h"
#include "show/show.h"

namespace {
using steadyclock = std::chrono::steady_clock;
using platform::Shown;

double cpuseconds(const rusage& r) {
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}
double seconds(steadyclock::duration d) { return std::chrono::duration<double>(d).count(); }

// A stretch of the run: from its first present on, and the CPU used by then.
struct Phase {
  steadyclock::time_point start{};
  rusage used{};
  bool begun() const { return start != steadyclock::time_point{}; }
  void begin(steadyclock::time_point t) {
    if (begun()) return;
    start = t;
    getrusage(RUSAGE_SELF, &used);
  }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) {  // exec ourselves, so that start-up is measured from exec
    const auto t0 = std::chrono::duration_cast<std::chrono::nanoseconds>(steadyclock::now().time_since_epoch()).count();
    const std::string stamp = std::to_string(t0);
    execl("/proc/self/exe", argv[0], argv[1], argv[2], stamp.c_str(), static_cast<char*>(nullptr));
    return 127;
  }
  if (argc != 4) return 2;
  std::FILE* results = std::fopen(argv[2], "w");
  if (results == nullptr || chdir(argv[1]) != 0) return 2;
  const steadyclock::time_point exec{std::chrono::nanoseconds(std::atoll(argv[3]))};

  // The scroller is taken to run from 2.5 s on, when the picture is long painted.
  const auto scrollfrom = exec + std::chrono::milliseconds(2500);
  std::vector<steadyclock::time_point> presents;
  Phase scrolling, text;
  long textpresents = 0;
  const int status = platform::runondesktop(runshow, {picturename}, [&](steadyclock::time_point t, Shown shown) {
    if (shown == Shown::text) {
      text.begin(t);
      ++textpresents;
      return;
    }
    if (t >= scrollfrom) scrolling.begin(t);
    presents.push_back(t);
  });
  const auto end = steadyclock::now();
  rusage atend{};
  getrusage(RUSAGE_SELF, &atend);

  std::vector<double> intervals;
  for (std::size_t i = 1; i < presents.size(); ++i)
    if (scrolling.begun() && presents[i - 1] >= scrolling.start)
      intervals.push_back(seconds(presents[i] - presents[i - 1]) * 1e3);
  std::sort(intervals.begin(), intervals.end());
  const double target = 6.0 * 800 * 525 / 25.175e6 * 1e3;
  const auto within = std::count_if(intervals.begin(), intervals.end(), [&](double v) { return std::abs(v - target) <= 1.0; });

  std::fprintf(results, "status %d\n", status);
  std::fprintf(results, "startup_ms %.1f\n", presents.empty() ? -1.0 : seconds(presents.front() - exec) * 1e3);
  std::fprintf(results, "frames %zu\n", intervals.size());
  if (!intervals.empty()) {
    std::fprintf(results, "interval_median_ms %.3f\n", intervals[intervals.size() / 2]);
    std::fprintf(results, "interval_min_ms %.3f\n", intervals.front());
    std::fprintf(results, "interval_worst_ms %.3f\n",
                 std::abs(intervals.front() - target) > std::abs(intervals.back() - target) ? intervals.front()
                                                                                             : intervals.back());
    std::fprintf(results, "frames_within_1ms %ld\n", static_cast<long>(within));
  }
  // Scrolling lasts until the text screen's first present (or the end).
  const auto scrollend = text.begun() ? text.start : end;
  const rusage scrollused = text.begun() ? text.used : atend;
  const double scrolled = seconds(scrollend - scrolling.start);
  std::fprintf(results, "scroll_seconds %.1f\n", scrolled);
  std::fprintf(results, "scroll_cpu_percent %.3f\n", 100.0 * (cpuseconds(scrollused) - cpuseconds(scrolling.used)) / scrolled);
  if (text.begun()) {
    const double waited = seconds(end - text.start);
    std::fprintf(results, "text_seconds %.1f\n", waited);
    std::fprintf(results, "text_cpu_percent %.3f\n", 100.0 * (cpuseconds(atend) - cpuseconds(text.used)) / waited);
    std::fprintf(results, "text_presents_per_second %.2f\n", static_cast<double>(textpresents) / waited);
  }
  std::fprintf(results, "peak_rss_mb %.1f\n", static_cast<double>(atend.ru_maxrss) / 1024.0);
  std::fprintf(results, "model_bytes %zu\n", sizeof(platform::Machine));
  if (std::ferror(results) || std::fclose(results) != 0) return 2;
  return 0;
}
