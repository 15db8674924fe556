#include "transfer/support/transfer_clock.h"

#include "foundation/time/deadline.h"

namespace qx {

TransferClock::TransferClock() : start_milliseconds_(NowMs()) {}

int32_t TransferClock::Cps(int64_t bytes) const {
  return bytes > 0 ? static_cast<int32_t>(RatePerSecond(bytes, NowMs() - start_milliseconds_)) : 0;
}

std::string TransferClock::TransferRateText(int64_t bytes) const {
  return "; " + std::to_string(bytes) + "b, " + std::to_string(Cps(bytes)) + " CPS";
}

}  // namespace qx
