/*
 * Times work in this process or in a forked child, and prints figures. Measure subtracts clock
 * readings taken before and after the work, while MeasureApart takes CPU time and peak from the
 * child's own usage as wait4 returns it. A failed expectation goes to standard error and ends the
 * process, so standard output carries only figures.
 */
#include "bench/support/measure.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qx::bench {
namespace {

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}
double CpuSeconds(const rusage& usage) { return Seconds(usage.ru_utime) + Seconds(usage.ru_stime); }
double PeakMiB(const rusage& usage) { return static_cast<double>(usage.ru_maxrss) / 1024; }

rusage Usage(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage;
}

// Children count only once they have been waited for, and then with all their CPU time.
double CpuSecondsSoFar() { return CpuSeconds(Usage(RUSAGE_SELF)) + CpuSeconds(Usage(RUSAGE_CHILDREN)); }

}  // namespace

void Report(std::string_view name, double value, std::string_view unit) {
  std::printf("%s %.5g %s\n", std::string(name).c_str(), value, std::string(unit).c_str());
  // A line still buffered at a fork would be copied into the child, whose freopen would write it a
  // second time.
  std::fflush(stdout);
}

Cost Measure(const std::function<void()>& work) {
  const double wall = WallSeconds();
  const double cpu = CpuSecondsSoFar();
  work();
  return {WallSeconds() - wall, CpuSecondsSoFar() - cpu, PeakMiB(Usage(RUSAGE_SELF))};
}

Cost MeasureApart(const std::function<int()>& work) {
  const double wall = WallSeconds();
  const pid_t child = fork();
  // Leaves without running the exit handlers or flushing the buffers copied from the parent.
  if (child == 0) _exit(work());
  int status = 0;
  rusage usage{};
  Require(child > 0 && wait4(child, &status, 0, &usage) == child && status == 0, "the measured process succeeds");
  return {WallSeconds() - wall, CpuSeconds(usage), PeakMiB(usage)};
}

void Require(bool condition, std::string_view what) {
  if (condition) return;
  std::fprintf(stderr, "benchmark failed: expected that %s\n", std::string(what).c_str());
  std::exit(EXIT_FAILURE);
}

}  // namespace qx::bench
