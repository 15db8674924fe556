// Whether mail survives: networks of three real stations relay numbered messages and files while kills, carrier drops
// and noise strike at random. A call spends most of its time in the protocols' pauses, so the networks run side by
// side. A network that fails prints what struck it, and its logs. QX_SOAK_SEED chooses other mail and other faults.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>

#include "bench/support/measure.h"
#include "support/soak_network.h"

namespace qx::bench {
namespace {

using test::SoakTally;

constexpr uint32_t kNetworks = 52;
constexpr int kFaultsEach = 4;
constexpr uint32_t kProtocols = 4;
constexpr int kLimitSeconds = 1800;

using Tallies = std::array<SoakTally, kNetworks>;

int RunNetwork(uint32_t seed, SoakTally& tally) {
  test::SoakNetwork network(static_cast<test::SoakProtocol>(seed % kProtocols), seed);
  for (int fault = 0; fault < kFaultsEach; ++fault) network.StrikeAtRandom();
  tally = network.Finish();
  return testing::Test::HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS;
}

// False when one of them has failed.
bool RunNetworks(uint32_t first_seed, Tallies& tallies) {
  const test::TempDir output;
  std::list<test::ChildProcess> networks;
  for (uint32_t i = 0; i < kNetworks; ++i) {
    networks.emplace_back([&] { return RunNetwork(first_seed + i, tallies[i]); },
                          test::ChildOptions{.OutputFile = output.Path(std::to_string(i))});
  }
  bool passed = true;
  for (uint32_t i = 0; i < kNetworks; ++i, networks.pop_front()) {
    if (networks.front().Wait(kLimitSeconds) == EXIT_SUCCESS) continue;
    passed = false;
    std::fprintf(stderr, "Network %u:\n%s\n", first_seed + i, output.Read(std::to_string(i)).c_str());
  }
  return passed;
}

void Run() {
  const char* setting = std::getenv("QX_SOAK_SEED");
  const auto seed = static_cast<uint32_t>(setting != nullptr ? std::stoul(setting) : 1);
  void* shared = mmap(nullptr, sizeof(Tallies), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  Require(shared != MAP_FAILED, "there is memory for the tallies");
  Tallies& tallies = *new (shared) Tallies();

  bool passed = false;
  const Cost cost = Measure([&] { passed = RunNetworks(seed * kNetworks, tallies); });

  const auto report = [&](const std::string& name, int SoakTally::*field, std::string_view unit) {
    int sum = 0;
    for (const SoakTally& tally : tallies) sum += tally.*field;
    Report("soak_" + name, sum, unit);
  };
  report("kills", &SoakTally::Kills, "faults");
  report("carrier_drops", &SoakTally::Drops, "faults");
  report("noise_bursts", &SoakTally::Crackles, "faults");
  report("posted", &SoakTally::Messages, "messages");
  report("attached", &SoakTally::Files, "files");
  report("lost", &SoakTally::Lost, "messages");
  report("corrupted", &SoakTally::Corrupted, "messages");
  report("undrained", &SoakTally::Undrained, "messages");
  report("repeated", &SoakTally::Repeated, "copies");
  report("repeated_unexplained", &SoakTally::Unexplained, "messages");
  report("undialable_released", &SoakTally::Releases, "systems");
  report("stalled_or_crashed", &SoakTally::Mishaps, "networks");
  Report("soak_time", cost.WallSeconds, "s");
  Require(passed, "every network delivers all its mail");
}

}  // namespace
}  // namespace qx::bench

int main() { qx::bench::Run(); }
