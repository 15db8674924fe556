// What it costs to compile a nodelist, beside sorting the same file, and to look its nodes up.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "bench/support/measure.h"
#include "line/nodelist/node_lookup.h"
#include "startup/config/directories.h"
#include "support/file_faults.h"
#include "support/paths.h"
#include "support/temp_dir.h"
#include "support/test_nodelist.h"

namespace qx::bench {
namespace {

constexpr size_t kEntries = 36000;
constexpr int kRounds = 5;

// The cheapest of several runs of a program, whose output is dropped.
Cost MeasureProgram(const std::string& program, const std::string& first, const std::string& second) {
  const auto run = [&] {
    // Only the child's output is redirected, and the program inherits that; the figures of this
    // process still reach its own output.
    if (freopen("/dev/null", "w", stdout) == nullptr) return 1;
    // Returns only on failure, and then its -1 becomes a nonzero exit status, at which
    // MeasureApart ends the benchmark.
    return execlp(program.c_str(), program.c_str(), first.c_str(), second.c_str(), nullptr);
  };
  std::vector<Cost> costs(kRounds);
  std::ranges::generate(costs, [&] { return MeasureApart(run); });
  // Picks one whole run by its CPU time, so the wall time and peak returned belong to that run and
  // need not be the least.
  return std::ranges::min(costs, {}, &Cost::CpuSeconds);
}

Cost MeasureCompile(const test::TempDir& directory, size_t entries) {
  // Generated apart, or the memory of this process would count as the compiler's.
  MeasureApart([&] {
    test::WriteManagerSetup(directory.Path());
    directory.Write("QXNODE.CTL", "DIAL / 00-\n49-30- /\nEND\nCOST 10 60\nEND\n");
    directory.Write("NODELIST.001", test::GenerateNodelist(entries).Text);
    return 0;
  });
  // The compiler inherits this through fork and exec. The last argument lets the second call
  // replace the directory of the first.
  setenv("QX", directory.Path().c_str(), 1);
  return MeasureProgram(test::BuiltProgram("qxnc2"), "forcecompile", "nomouse");
}

void MeasureLookups(const test::TempDir& directory) {
  // Generates the list again instead of reading it, so the directory must have been compiled from
  // the same number of entries.
  std::vector<test::GeneratedNodelist::Entry> entries = test::GenerateNodelist(kEntries).Entries;
  // The default seed gives the same order in every run, and the shuffle keeps lookups from walking
  // through neighbouring nodes.
  std::ranges::shuffle(entries, std::minstd_rand());
  g_directories.Nodelist = directory.Path();
  OpenNodelist();
  {
    // The observer lives only for this block, so it counts the reads of the first lookup after
    // opening and does not weigh on the timed loop below.
    const test::FileFaults observer;
    Require(LookupNode(entries.front().Address).has_value(), "a node was not found");
    const auto reads = std::ranges::count(observer.Calls(), FileOperation::kRead, &test::FileFaults::Call::Operation);
    Report("nodelist_cold_lookup_reads", static_cast<double>(reads), "reads");
  }
  const Cost cost = Measure([&] {
    for (const auto& entry : entries) Require(LookupNode(entry.Address).has_value(), "a node was not found");
  });
  Report("nodelist_random_lookup_cpu", cost.CpuSeconds / kEntries * 1e6, "us");
}

void MeasureNodelist() {
  const test::TempDir usual;
  const test::TempDir fourfold;
  const Cost compile = MeasureCompile(usual, kEntries);
  Report("nodelist_compile_cpu", compile.CpuSeconds, "s");
  Report("nodelist_compile_peak", compile.PeakMiB, "MiB");
  // Compiles 144,000 entries against 36,000, so a figure near 4 means linear cost.
  Report("nodelist_compile_fourfold", MeasureCompile(fourfold, 4 * kEntries).CpuSeconds / compile.CpuSeconds, "x");

  // Makes sort compare plain bytes instead of using a locale's collation. With one thread, its CPU
  // time is a steady yardstick for the compiler.
  setenv("LC_ALL", "C", 1);
  Report("nodelist_sort_cpu", MeasureProgram("sort", "--parallel=1", usual.Path("NODELIST.001")).CpuSeconds, "s");
  MeasureLookups(usual);
}

}  // namespace
}  // namespace qx::bench

int main() { qx::bench::MeasureNodelist(); }
