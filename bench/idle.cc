// What a mailer costs while it waits, and whether calls leave anything behind in it.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/measure.h"
#include "platform/clock.h"
#include "support/test_exchange.h"
#include "support/test_station.h"

namespace qx::bench {
namespace {

constexpr int64_t kWatchMs = 10000;

// Reads the CPU clock of another process, which covers user and system time of all its threads.
// Both calls return 0 on success, and a process that is gone ends the benchmark.
double CpuSeconds(int process) {
  clockid_t clock = 0;
  timespec used{};
  Require(clock_getcpuclockid(process, &clock) == 0 && clock_gettime(clock, &used) == 0, "reading a CPU clock");
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

double CpuPercentWhileWatched(int process) {
  const double before = CpuSeconds(process);
  HostClock().SleepMs(kWatchMs);
  // The factor turns seconds into milliseconds and a share into percent: 0.05 s used in 10,000 ms
  // is 0.5 %.
  return (CpuSeconds(process) - before) * 1e5 / kWatchMs;
}

double ResidentMiB(int process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  std::string word;
  // Skips word by word to the label, which the number of kilobytes follows. If the file cannot be
  // read, the loop ends at once and the result stays 0.
  while (status >> word && word != "VmRSS:") {
  }
  double kilobytes = 0;
  status >> kilobytes;
  return kilobytes / 1024;
}

int Descriptors(int process) {
  const std::filesystem::directory_iterator entries("/proc/" + std::to_string(process) + "/fd");
  return static_cast<int>(std::distance(begin(entries), end(entries)));
}

void MeasureWaiting(int mailer) {
  // The yardstick for the mailer: a process that does nothing but wake after each millisecond of
  // sleep.
  const test::ChildProcess bare_loop([]() -> int {
    while (true) HostClock().SleepMs(1);
  });
  Report("idle_bare_loop_cpu", CpuPercentWhileWatched(bare_loop.Id()), "%");
  Report("idle_mailer_cpu", CpuPercentWhileWatched(mailer), "%");
  Report("idle_mailer_memory", ResidentMiB(mailer), "MiB");
}

// Each call carries one message from `caller`.
void MeasureCalls(test::TestStation& caller, test::TestStation& called) {
  for (int call = 1; call <= 50; ++call) {
    caller.Post({"--crash", "--kill-sent", "2:280/1"});
    caller.Touch("QXRESCAN.NOW");
    // The called station's folder starts empty and keeps what it gets, so the message of call 7 is
    // 7.MSG. Waiting for it keeps the next message out of this call.
    Require(called.WaitFor([&] { return called.Exists("netmail/" + std::to_string(call) + ".MSG"); }), "a call");
    // Growth shows as the difference between the figures after 5 and after 50 calls; the early
    // reading already contains what the first calls set up once.
    if (call != 5 && call != 50) continue;
    // The message file can appear before both ends have finished with the call, so they get time
    // to settle.
    HostClock().SleepMs(3000);
    for (const auto& [name, station] : {std::pair("caller", &caller), std::pair("called", &called)}) {
      const std::string figure = "idle_" + std::string(name) + "_after_" + std::to_string(call) + "_calls";
      Report(figure + "_descriptors", Descriptors(station->Mailer().Id()), "count");
      Report(figure + "_memory", ResidentMiB(station->Mailer().Id()), "MiB");
    }
  }
}

void Run() {
  const test::TestExchange exchange({"5551", "5552"});
  test::TestStation called;
  test::TestStation caller({.Address = "2:280/2", .Ini = "[mailer]\nretry_delay_seconds = 0\n"});
  Require(called.Start(exchange, "5551"), "starting the mailer");
  // This must come before the caller starts, or a call could fall into the watched ten seconds.
  MeasureWaiting(called.Mailer().Id());
  Require(caller.Start(exchange, "5552"), "starting the caller");
  MeasureCalls(caller, called);
}

}  // namespace
}  // namespace qx::bench

int main() { qx::bench::Run(); }
