#pragma once

#include <functional>
#include <string_view>

namespace qx::bench {

// Prints one "name value unit" line.
void Report(std::string_view name, double value, std::string_view unit);

struct Cost {
  double WallSeconds = 0;
  double CpuSeconds = 0;  // User and system time, with that of children that were waited for.
  double PeakMiB = 0;     // The largest resident size.
};

// Runs `work` in this process; the peak is that of the process so far.
Cost Measure(const std::function<void()>& work);

// Runs `work` in a copy of this process, which may also become another program. Ends the benchmark when it fails.
Cost MeasureApart(const std::function<int()>& work);

// Ends the benchmark when what it measured did not do its job.
void Require(bool condition, std::string_view what);

}  // namespace qx::bench
