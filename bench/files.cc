// Creating and opening files by upper-cased names must cost linear time, however full the directory is.
#include <algorithm>

#include "bench/support/measure.h"
#include "foundation/files/kes_file.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

double CreateAndOpen(int count) {
  const test::TempDir dir;
  dir.MakeDir("netmail");
  const auto name = [&dir](int number, const char* extension) {
    // The directory was made in lower case, and files are created as .msg but opened as .MSG, so
    // no exact match of the path can find them.
    return dir.Path("NETMAIL\\" + std::to_string(number) + extension);
  };
  const auto work = [&] {
    KesFile file;
    // All files exist before the first is opened, so every open meets the full directory.
    for (int i = 0; i < count; ++i)
      bench::Require(KesFileCreateNew(name(i, ".msg"), kWriteDenyWrite, file), "creating works");
    for (int i = 0; i < count; ++i) bench::Require(KesFileOpen(name(i, ".MSG"), kReadDenyNone, file), "opening works");
  };
  return bench::Measure(work).CpuSeconds;
}

double BestOfThree(int count) { return std::min({CreateAndOpen(count), CreateAndOpen(count), CreateAndOpen(count)}); }

}  // namespace
}  // namespace qx

int main() {
  const double few = qx::BestOfThree(900);
  const double many = qx::BestOfThree(9000);
  qx::bench::Report("files_900_cpu", few, "s");
  qx::bench::Report("files_9000_cpu", many, "s");
  // Ten times the files should cost about ten times the CPU; a search of the whole directory for
  // each name would tend towards a hundred.
  qx::bench::Report("files_9000_against_900", many / few, "x");
}
