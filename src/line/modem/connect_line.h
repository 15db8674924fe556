// What a connect line says about the connection.
#pragma once

#include <string>
#include <string_view>

#include "line/modem/modem_results.h"

namespace qx {

// What the modem reported in lines of their own before the connect; empty when it did not.
struct ConnectTexts {
  std::string ProtocolText;
  std::string CompressionText;
  std::string ModulationText;

  // Keeps the value of a "PROTOCOL:", "COMPRESSION:" or "MODULATION:" line; false for any other `code`.
  bool Keep(ModemResultCode code, std::string_view line);
};

// For a data connect: makes its speed the current rate, sets the port to it when that is possible, rewrites
// `ModemResponseLine` in the usual spelling with `texts` appended, and returns the speed. Otherwise 0.
int HandleModemConnect(const ConnectTexts& texts, ModemResultCode code);

// The first number in `line`; 0 when there is none.
int ParseConnectSpeed(std::string_view line);

bool ConnectHasErrorCorrection(std::string_view line);

// `line` cut down for the status box: "CONNECT 28800/ARQ" gives "CONNECT 28800".
std::string ShortModemResult(std::string_view line);

}  // namespace qx
