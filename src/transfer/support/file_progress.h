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
// alive semaphore. The file's clock runs from the construction.
class FileProgress {
 public:
  FileProgress(TransferSession& session, int64_t size, int64_t start, int bit_rate);

  // The bytes before `start` were already at the receiver and do not count for the rate.
  void ResumeFrom(int64_t start);
  // Cheap enough for every block.
  void Advance(int64_t position);
  // Shows the final figures and returns the end of the file's log line.
  std::string Finish(int64_t position);

  int64_t Start() const { return start_; }

 private:
  TransferSession& session_;
  int64_t size_;
  int64_t start_;
  TransferClock clock_;
  int32_t last_cps_ = 0;
  Deadline rate_due_;
  Deadline remaining_due_;
};

// How long `bytes` take at the full rate of the line.
int64_t SecondsOnLine(int64_t bytes, int bit_rate);

}  // namespace qx
