// Assembles the modem's response lines and classifies them.
#pragma once

#include <cstdint>

#include "line/modem/modem_state.h"

namespace qx {

enum class ModemResultCode : int32_t {
  kNone = 0,
  kOk = 1,
  kError = 2,
  kRing = 3,
  kRinging = 4,
  kRemoteRing = 5,
  kDialing = 6,
  // A second kind of ring, which is answered at once.
  kSecondRing = 7,
  kNoDialTone = 8,
  kVoice = 9,
  kBusy = 10,
  kNoCarrier = 11,
  kConnecting = 12,
  kAlerting = 13,
  kCallSent = 14,
  // The five connect texts that stand for a fixed speed.
  kFixedConnect1 = 20,
  kFixedConnect2 = 21,
  kFixedConnect3 = 22,
  kFixedConnect4 = 23,
  kFixedConnect5 = 24,
  // The connect text; the speed is in the line.
  kConnect = 30,
  kFaxConnect = 31,
  kProtocol = 40,
  kCompression = 41,
  kAutoStream = 42,
  kModulation = 43,
  // Any other line, while `ModemCollectAll` is set.
  kOtherLine = 10000,
};

// A data or fax connect.
constexpr bool IsConnect(ModemResultCode code) {
  return code >= ModemResultCode::kFixedConnect1 && code <= ModemResultCode::kFaxConnect;
}

// The called number rings.
constexpr bool IsRinging(ModemResultCode code) {
  return code == ModemResultCode::kRinging || code == ModemResultCode::kRemoteRing;
}

// Takes the response texts from the configuration. Call it again after a reload.
void BuildModemResponseTable();

// Takes at most one character from the port, giving up the time slice when there is none, and returns the class of
// the line that it completes. The line stays in `ModemResponseLine`, and later characters are appended to it, until
// `ClearModemResponse`. Half a line is dropped after a second of silence.
ModemResultCode ReadModemResult();

// Makes the next `ReadModemResult` return `code` with the current line. Ignored while another result is pushed back.
void PushBackModemResult(ModemResultCode code);

void ClearModemResponse();

// Forgets an incoming call's rings and timers, stops collecting lines and tells the activity monitor.
void ResetModemState();

}  // namespace qx
