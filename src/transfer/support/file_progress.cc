/*
 * Feeds the session window with one file's position, rate and remaining time. The constructor
 * shows first figures reckoned from the line rate, Advance replaces them with measured ones
 * whenever a deadline has passed, and Finish shows the last ones at once. Rates count only the
 * bytes after start_, while the position shown counts from the beginning of the file.
 */
#include "transfer/support/file_progress.h"

#include <algorithm>

#include "foundation/files/paths.h"
#include "foundation/process/program.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "platform/host_path.h"
#include "startup/semaphores.h"
#include "transfer/naming/received_names.h"
#include "transfer/naming/work_names.h"

namespace qx {
namespace {

constexpr int kRateTenths = 15;
constexpr int kRemainingTenths = 50;

}  // namespace

std::string TransferDisplayName(std::string_view path) {
  const std::string name = UpperCaseStr(FileNamePart(path));
  if (!g_program.TerminalModeActive) {
    if (ClassifyReceivedName(name) == ReceivedKind::kMailPacket) return "Mail packet";
    if (name.ends_with(kRequestFileExtension)) return "Request list";
  }
  return FileNamePart(HostPath(path));
}

int64_t SecondsOnLine(int64_t bytes, int bit_rate) {
  // The inner max keeps the divisor at 1 or more when the rate is 0 or very low: 500 bytes at rate
  // 0 give 500 seconds. A negative count gives 0.
  return std::max<int64_t>(bytes, 0) / std::max(bit_rate / kBitsPerCharacter, 1);
}

FileProgress::FileProgress(TransferSession& session, int64_t size, int64_t start, int bit_rate, int64_t started_ms)
    : session_(session),
      size_(size),
      start_(start),
      bit_rate_(bit_rate),
      clock_(bit_rate, started_ms),
      rate_due_(SetDeadline(kRateTenths)),
      remaining_due_(SetDeadline(kRemainingTenths)) {
  session_.SetLineRate(bit_rate);
  session_.SetFileSize(size);
  session_.SetFilePos(start);
  session_.SetFileCps(0);
  session_.SetRemaining(SecondsOnLine(size - start, bit_rate));
}

void FileProgress::ResumeFrom(int64_t start) {
  start_ = start;
  session_.SetFilePos(start);
}

void FileProgress::RestartClock() { clock_ = TransferClock(bit_rate_); }

void FileProgress::Advance(int64_t position) {
  session_.SetFilePos(position);
  if (DeadlinePassed(rate_due_)) {
    // With start_ at 1000 and position at 5000, 4000 bytes count.
    last_cps_ = clock_.Cps(position - start_);
    session_.SetFileCps(last_cps_);
    RefreshAliveSemaphore();
    rate_due_ = SetDeadline(kRateTenths);
  }
  // A size of 0 never passes this test, so an untold size yields no negative time.
  if (position < size_ && DeadlinePassed(remaining_due_)) {
    // Until a rate above 0 has been measured, the constructor's estimate stays in the window, and
    // the division cannot meet a zero.
    if (last_cps_ > 0) session_.SetRemaining((size_ - position) / last_cps_);
    remaining_due_ = SetDeadline(kRemainingTenths);
  }
}

std::string FileProgress::Finish(int64_t position) {
  session_.SetFilePos(position);
  session_.SetFileCps(clock_.Cps(position - start_));
  return clock_.TransferRateText(position - start_);
}

}  // namespace qx
