#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/time/date_time.h"
#include "foundation/time/deadline.h"
#include "transfer/support/transfer_clock.h"
#include "transfer/support/transfer_session.h"

namespace qx {

// What the session window calls a file: in mail sessions "Mail packet" or "Request list" where that applies, else its
// name in capitals.
std::string TransferDisplayName(std::string_view path);

// Keeps the size, position, rate and remaining time in the session's window up to date for one file, and with them the
// alive semaphore. The file's clock runs from `started_ms` (by default the construction) up to Finish(), and no rate
// that it gives exceeds what the line carries.
class FileProgress {
 public:
  FileProgress(TransferSession& session, int64_t size, int64_t start, int bit_rate, int64_t started_ms = NowMs());

  // The bytes before `start` were already at the receiver and do not count for the rate.
  void ResumeFrom(int64_t start);
  // For a sender that must wait for the receiver's word: the file's first bytes go only now.
  void RestartClock();
  // The receiver acknowledged the whole file at `ms`, before the sender could be sure of it.
  void EndClockAt(int64_t ms) { clock_.EndAt(ms); }
  // Cheap enough for every block.
  void Advance(int64_t position);
  // Shows the final figures and returns the end of the file's log line.
  std::string Finish(int64_t position);

  int64_t Start() const { return start_; }

 private:
  TransferSession& session_;
  int64_t size_;
  int64_t start_;
  int bit_rate_;
  TransferClock clock_;
  int32_t last_cps_ = 0;
  Deadline rate_due_;
  Deadline remaining_due_;
};

// How long `bytes` take at the full rate of the line.
int64_t SecondsOnLine(int64_t bytes, int bit_rate);

}  // namespace qx
