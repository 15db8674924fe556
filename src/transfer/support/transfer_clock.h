#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/time/deadline.h"

namespace qx {

// Measures the rate of one file's transfer on a line of `bit_rate` bits per second (0: not known), in milliseconds
// from `start_ms`: for a receiver when the file's header came, for a sender when its first bytes went.
class TransferClock {
 public:
  explicit TransferClock(int bit_rate = 0, int64_t start_ms = NowMs());

  // The receiver had all of the file at `ms`; the time after it is not the file's.
  void EndAt(int64_t ms) { end_milliseconds_ = ms; }

  // Characters per second, never more than the line carries.
  int32_t Cps(int64_t bytes) const;

  // "; 1024b, 256 CPS": the end of a "* Sent" or "* Rcvd" line.
  std::string TransferRateText(int64_t bytes) const;

 private:
  int bit_rate_;
  int64_t start_milliseconds_;
  std::optional<int64_t> end_milliseconds_;
};

}  // namespace qx
