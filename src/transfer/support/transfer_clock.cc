/*
 * Turns a byte count and the elapsed time into a rate for the window and the log.
 */
#include "transfer/support/transfer_clock.h"

namespace qx {

TransferClock::TransferClock(int bit_rate, int64_t start_ms) : bit_rate_(bit_rate), start_milliseconds_(start_ms) {}

int32_t TransferClock::Cps(int64_t bytes) const {
  if (bytes <= 0) return 0;
  // Until EndAt is called the time runs on, so the rate of a stalled file sinks.
  const int64_t milliseconds = end_milliseconds_.value_or(NowMs()) - start_milliseconds_;
  return static_cast<int32_t>(LineRatePerSecond(bytes, milliseconds, bit_rate_));
}

std::string TransferClock::TransferRateText(int64_t bytes) const {
  return "; " + std::to_string(bytes) + "b, " + std::to_string(Cps(bytes)) + " CPS";
}

}  // namespace qx
