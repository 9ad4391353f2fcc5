// The real show in a real window, watched from inside: when each frame was
// presented, the CPU the process used while the scroller ran, its start-up
// time and its peak memory. Run by bench/run.sh under Xvfb, which ends the
// show with a key after the chosen time.
//
//   windowbench DIR    start the show in DIR and report on standard output
#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/hosts/signals.h"
#include "platform/hosts/terminal.h"
#include "platform/hosts/window.h"
#include "platform/machine.h"
#include "show/show.h"

namespace {
using steadyclock = std::chrono::steady_clock;

double cpuseconds(const rusage& r) {
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}
double seconds(steadyclock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {  // exec ourselves, so that start-up is measured from exec
    const auto t0 = std::chrono::duration_cast<std::chrono::nanoseconds>(steadyclock::now().time_since_epoch()).count();
    const std::string stamp = std::to_string(t0);
    execl("/proc/self/exe", argv[0], argv[1], stamp.c_str(), static_cast<char*>(nullptr));
    return 127;
  }
  if (argc != 3 || chdir(argv[1]) != 0) return 2;
  const steadyclock::time_point exec{std::chrono::nanoseconds(std::atoll(argv[2]))};

  // The scroller is taken to run from 2.5 s on, when the picture is long painted.
  const auto scrollfrom = exec + std::chrono::milliseconds(2500);
  std::vector<steadyclock::time_point> presents;
  rusage atscroll{};
  steadyclock::time_point scrollstart{};

  platform::signals::install();
  platform::TerminalSink terminal(open("/dev/null", O_WRONLY));
  int status = 0;
  {
    platform::WindowHost host(terminal);
    host.onpresent([&](steadyclock::time_point t) {
      if (t >= scrollfrom && scrollstart == steadyclock::time_point{}) {
        getrusage(RUSAGE_SELF, &atscroll);
        scrollstart = t;
      }
      presents.push_back(t);
    });
    platform::Machine machine(host);
    platform::CurrentMachine current(machine);
    try {
      status = runshow();
    } catch (const platform::ProgramEnd& end) {
      status = end.status;
    }
  }
  const auto end = steadyclock::now();
  rusage atend{};
  getrusage(RUSAGE_SELF, &atend);

  std::vector<double> intervals;
  for (std::size_t i = 1; i < presents.size(); ++i)
    if (presents[i - 1] >= scrollstart && scrollstart != steadyclock::time_point{})
      intervals.push_back(seconds(presents[i] - presents[i - 1]) * 1e3);
  std::sort(intervals.begin(), intervals.end());
  const double target = 6.0 * 800 * 525 / 25.175e6 * 1e3;
  const auto within = std::count_if(intervals.begin(), intervals.end(), [&](double v) { return std::abs(v - target) <= 1.0; });

  std::printf("status %d\n", status);
  std::printf("startup_ms %.1f\n", presents.empty() ? -1.0 : seconds(presents.front() - exec) * 1e3);
  std::printf("frames %zu\n", intervals.size());
  if (!intervals.empty()) {
    std::printf("interval_median_ms %.3f\n", intervals[intervals.size() / 2]);
    std::printf("interval_min_ms %.3f\n", intervals.front());
    std::printf("interval_worst_ms %.3f\n", std::abs(intervals.front() - target) > std::abs(intervals.back() - target)
                                                  ? intervals.front() : intervals.back());
    std::printf("frames_within_1ms %ld\n", static_cast<long>(within));
  }
  const double scrolled = seconds(end - scrollstart);
  std::printf("scroll_seconds %.1f\n", scrolled);
  std::printf("scroll_cpu_percent %.3f\n", 100.0 * (cpuseconds(atend) - cpuseconds(atscroll)) / scrolled);
  std::printf("peak_rss_mb %.1f\n", static_cast<double>(atend.ru_maxrss) / 1024.0);
  std::printf("model_bytes %zu\n", sizeof(platform::Machine));
  return 0;
}
