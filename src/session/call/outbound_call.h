#pragma once

#include "line/modem/modem_results.h"

namespace qx {

// What the idle step needs to know of an attempt to call out.
struct CallReport {
  // The attempt ran its course, with or without a connection.
  bool Placed = false;
  // The system could not be called at all: try the next one at once.
  bool CallNext = false;
  // No bundle could be chosen.
  bool NothingToCall = false;
  // The number was prepared for dialling, so a voice response that follows is not an incoming call.
  bool CallDialled = false;
  // A dial script has ended without leaving a connection, and what it used must be cleared away.
  bool ResetNeeded = false;
  // A connect for the main loop to act on; its line is in `ModemResponseLine`. Other results are pushed back.
  ModemResultCode PendingResult = ModemResultCode::kNone;
};

// Chooses the next system of the call list and dials it. Returns when the modem has reported a result, the operator or
// a semaphore has cancelled, two minutes have passed, or its dial script has ended. `g_call` then names the system,
// with `WeCalled` set if placed.
CallReport PlaceOutboundCall();

}  // namespace qx
