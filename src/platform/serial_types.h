// The line settings and the status word of a serial port.
#pragma once

#include <cstdint>

#include "platform/flags.h"

namespace qx {

enum class LineParity : uint8_t { kNone = 0, kOdd = 1, kEven = 2 };

struct LineSettings {
  // Bits per second; 0 leaves the device's rate as it is.
  int Rate = 0;
  int DataBits = 8;
  int StopBits = 1;
  LineParity Parity = LineParity::kNone;
};

enum class ComStatusBit : uint32_t {
  // Events, each reported once.
  kCtsChanged = 0x0001,
  kDsrChanged = 0x0002,
  kRingEnded = 0x0004,
  kCarrierChanged = 0x0008,
  kOverrun = 0x0200,
  kParityError = 0x0400,
  kFramingError = 0x0800,
  // What the last poll found.
  kCts = 0x0010,
  kDsr = 0x0020,
  kRing = 0x0040,
  kCarrier = 0x0080,
  kBreak = 0x1000,
  // The state of the two rings.
  kDataWaiting = 0x0100,
  kOutputRoom = 0x2000,
  kOutputEmpty = 0x4000,
};
QX_FLAGS(ComStatusBit);
using ComStatusWord = Flags<ComStatusBit>;

}  // namespace qx
