// What each reason for an orderly exit means. The program's exit sequence carries it out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "startup/activity_monitor.h"
#include "startup/exit.h"

namespace qx {

enum class PortAtExit : uint8_t {
  kLeaveAlone,
  kClose,
  kSignOff,  // send the modem's exit string, then as kPark
  kPark,     // close it, with DTR low when that makes the modem busy
};

struct ExitPlan {
  std::string LogLine;  // each of the texts may be empty
  std::string ConsoleLine;
  std::string ActivityText;
  ActivityState State = ActivityState::kExitOther;
  ActivityCode Code = ActivityCode::kExiting;
  PortAtExit Port = PortAtExit::kClose;
  bool KeepScreen = false;  // after an error the mailer's screen stays, to be read
  bool Alarm = false;
  uint8_t Errorlevel = 0;
};

ExitPlan PlanExit(ExitReason reason, std::string_view directory = {});

// The log line of whoever asks for a RequestedExit.
std::string ExitRequestedText(uint8_t errorlevel);

}  // namespace qx
