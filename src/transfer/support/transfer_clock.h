#pragma once

#include <cstdint>
#include <string>

namespace qx {

// Measures the rate of one file's transfer, in milliseconds from its construction.
class TransferClock {
 public:
  TransferClock();

  // Characters per second.
  int32_t Cps(int64_t bytes) const;

  // "; 1024b, 256 CPS": the end of a "* Sent" or "* Rcvd" line.
  std::string TransferRateText(int64_t bytes) const;

 private:
  int64_t start_milliseconds_;
};

}  // namespace qx
