// Placing a call from the terminal, with the modem or by a dial script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "line/modem/dial_window.h"
#include "line/modem/modem_rules.h"

namespace qx {

struct TerminalCall {
  // For the dialling window. Its number is the one to dial, as it was typed or listed.
  DialInfo Info;
  // The name of a script in the system directory that makes the call; or empty.
  std::string Script = {};
  // For the script. The port's rate is the caller's business.
  int Speed = 0;
  // Of a system from the nodelist. Only then do the rules of MODEM.QX apply, and a "/" starts the number's suffix.
  std::optional<NodeTraits> Node = std::nullopt;
  // A failed attempt is repeated, after a wait, until the operator gives up.
  bool Retry = false;
  // The remote's name is not known.
  bool Manual = false;
};

enum class CallEnd : uint8_t {
  kConnected,  // the terminal is on-line and its timer runs
  kFailed,     // also for a call with neither number nor script
  kAborted,    // by the operator or the script; an Alt-Q is left waiting
};

CallEnd DialTerminalNumber(const TerminalCall& call);

}  // namespace qx
