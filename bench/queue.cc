// What it costs the queue manager to load and sort the longest list that it shows.
#include <string>

#include "bench/support/measure.h"
#include "console/queue/queue_manager.h"
#include "startup/config/directories.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

void FillQueue() {
  FileQueue queue;
  bench::Require(queue.Open(FileQueue::Access::kShared) == FileQueue::OpenResult::kOpen, "creating the queue");
  for (uint32_t count = 0; count < StaticQueueManager::kMaxEntries; ++count) {
    // The multiplier is odd, so modulo 2^32 no two counts give the same number and no file name
    // repeats. The values jump about (0, 2654435761, 1013904226), so the list does not arrive
    // sorted.
    const uint32_t scattered = count * 2654435761U;
    FileQueueEntry entry{.Status = FileQueueStatus::kFile,
                         .FileName = R"(C:\VAR\SPOOL\STATION\FILES\UPLOADS\)" + std::to_string(scattered) + ".ZIP",
                         .Address = {2, static_cast<uint16_t>(1 + scattered % 499), static_cast<uint16_t>(count % 97)}};
    bench::Require(queue.Append(entry), "filling the queue");
  }
}

void Run() {
  const test::TempDir directory;
  // Neither the queue nor the manager is given a path, so this has to be set before both.
  g_directories.System = directory.Path();
  FillQueue();

  StaticQueueManager manager;
  const bench::Cost cost = bench::Measure([&] {
    manager.LoadQueueEntries();
    manager.SortQueueList(QueueSortOrder::kDestination);
    // Starts from the order by destination that the first sort left, so it has real work to do.
    manager.SortQueueList(QueueSortOrder::kFileName);
  });
  // A load that stopped early would look cheap, so the count is checked before the figure is
  // printed.
  bench::Require(manager.Records().size() == StaticQueueManager::kMaxEntries, "loading every entry");
  bench::Report("queue_load_and_two_sorts_cpu", cost.CpuSeconds, "s");
}

}  // namespace
}  // namespace qx

int main() { qx::Run(); }
