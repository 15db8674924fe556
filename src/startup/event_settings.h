// Settings in which the current event or the operator can override the configuration.
#pragma once

#include <cstdint>
#include <optional>

namespace qx {

// What the operator has switched at the console.
struct OperatorSettings {
  bool ExitOnMailEnabled = true;
  // Whether to answer calls, whatever the event says; dropped when the schedule is next computed.
  std::optional<bool> ManualAnswerOverride;
};
// Written by: console/menu, startup.
inline OperatorSettings g_operator;

enum class Recheck : uint8_t { kNo, kYes };

// Whether the mailer may answer a call now. A recheck drops the operator's override.
bool AnsweringAllowed(Recheck recheck = Recheck::kNo);

// Neither the operator nor QXNOEXIT.NOW forbids an exit on received mail.
bool ExitsAllowed();

// The errorlevel for received mail: the event's when it has one and exits on mail, else the configured one.
uint8_t MailExitErrorlevel();

// Received mail ends the program now: the event asks for it, exits are allowed, and there is an errorlevel.
bool ExitsOnReceivedMail();

// The event's number of call attempts, else the configured one.
int BusyRetryLimit();

}  // namespace qx
