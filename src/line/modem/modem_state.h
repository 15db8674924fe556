#pragma once

#include <string>

namespace qx {

// What the modem routines share with their callers.
struct ModemState {
  // The response line being assembled or, after a result, the line that gave it, without its carriage return. After a
  // connect it is the connect line of the call.
  std::string ModemResponseLine;
  // Lines of no known class are reported, as `kOtherLine`, instead of dropped: while dialling, and between the first
  // ring and the second for the caller identification.
  bool ModemCollectAll = false;
  // Set by whoever wants to know whether the modem is alive; any character from it clears this.
  bool ModemSilent = false;
  // The modem was taken off-hook by `ModemBusyOut`.
  bool ModemIsBusy = false;
  // The last command was abandoned because the port would not take it.
  bool ModemPortTimeout = false;
  // A call is being handled: trace lines go to the log only.
  bool ModemTraceToLog = false;
  // A dial script has the screen: there are no trace lines.
  bool ScriptRunning = false;
};
// Written by: line/modem, script, script/commands, session/call, session/fax, session/loop.
inline ModemState g_modem;

}  // namespace qx
