/*
 * Turns an exit reason into a plan of texts, port handling, activity state and errorlevel, and
 * carries none of it out. PlanExit splits by the kind in the second byte: requested and operator
 * exits are built on the spot, and the rest go through PlanForReason. There the low byte may be a
 * reason or a configured errorlevel, so the outcome also depends on g_mailer and the current event
 * at the time of the call.
 */
#include "startup/exit_plan.h"

#include "foundation/files/kes_error.h"
#include "foundation/status/call_state.h"
#include "foundation/status/event_state.h"
#include "startup/config/mailer_setup.h"
#include "startup/event_settings.h"

namespace qx {
namespace {

// Holds for 1 to 9, so a user break (10) and an event exit (12) are no errors.
bool IsErrorLevel(uint8_t level) {
  return level >= LevelOf(ExitReason::kInternalError) && level <= LevelOf(ExitReason::kOutOfMemory);
}

// The event's level may differ from the configured one, so either counts. Level 0 is ruled out
// first, or a configured level of 0 would make a normal exit look like received mail.
bool IsMailLevel(uint8_t level) {
  return level != 0 && (level == g_mailer.MailErrorlevel || level == MailExitErrorlevel());
}

std::string ExitingText(uint8_t level) { return ", ErrorLevel=" + std::to_string(level) + "; exiting"; }

// Empty for a value that is no reason code.
std::string ReasonText(ExitReason reason, std::string_view directory) {
  // A configured level such as 50 has no enumerator and falls past the switch to the empty text.
  // PlanForReason relies on that to recognise received mail.
  switch (reason) {
    case ExitReason::kInternalError:
      return "! Internal error, exiting";
    case ExitReason::kExternalError:
      return "! External error, exiting";
    case ExitReason::kDiskSpace:
      return "! Insufficient diskspace" + (directory.empty() ? "" : " (" + std::string(directory) + ")");
    case ExitReason::kModemNotResponding:
      return "! Modem is not responding, exiting";
    case ExitReason::kModemInitFailed:
      return "! Unable to initialize modem, exiting";
    case ExitReason::kPortRevision:
      return "! FOSSIL revision 5 support required";
    case ExitReason::kNoPort:
      return "! FOSSIL driver not detected.";
    case ExitReason::kAlreadyLoaded:
      return "! Tolvarend cannot be loaded on top of itself.";
    case ExitReason::kOutOfMemory:
      return "! " + KesErrorText(KesErrorCode::kOutOfMemory);
    case ExitReason::kUserBreak:
      return "> User break, exiting";
    case ExitReason::kEvent:
      return "+ Event " + std::to_string(g_events.Current().Number) + "-" + g_events.Current().Tag +
             ExitingText(g_events.Record.Errorlevel);
    case ExitReason::kTooManyEvents:
      return "? Maximum number of active/nested events exceded!";
    case ExitReason::kNormal:
      break;
  }
  return {};
}

PortAtExit PortFor(ExitReason reason) {
  if (reason == ExitReason::kNormal) return PortAtExit::kPark;
  // True for 1, 2 and 9 to 13, since 0 has already returned.
  const bool modem_sound = reason <= ExitReason::kExternalError ||
                           (reason >= ExitReason::kOutOfMemory && reason <= ExitReason::kTooManyEvents);
  // The mail level is tested before the remaining reasons, so it wins where the numbers meet: with
  // a MailErrorlevel of 5, reason 5 signs off instead of just closing the port.
  if (modem_sound || IsMailLevel(LevelOf(reason))) return PortAtExit::kSignOff;
  if (reason == ExitReason::kDiskSpace || reason == ExitReason::kAlreadyLoaded) return PortAtExit::kLeaveAlone;
  return PortAtExit::kClose;
}

// The levels of incoming calls are told on the console and to the activity monitor, but not logged.
void DescribeIncomingCall(uint8_t level, ExitPlan& plan) {
  // Without this, a normal exit would match a Bbs.Level or VoiceLevel of 0.
  if (level == 0) return;
  const std::string level_text = " (Errorlevel=" + std::to_string(level) + ")";
  if (level == g_mailer.Bbs.Level) {
    plan.ConsoleLine = "+ Incoming call at " + g_call.ConnectSpeedText + " BPS" + level_text;
    plan.State = ActivityState::kExitIncomingCall;
  } else if (level == g_mailer.VoiceLevel) {
    plan.ConsoleLine = "+ Incoming voice call" + level_text;
  }
}

ExitPlan PlanForReason(ExitReason reason, std::string_view directory) {
  const uint8_t level = LevelOf(reason);
  ExitPlan plan{.LogLine = ReasonText(reason, directory),
                .Port = PortFor(reason),
                .KeepScreen = IsErrorLevel(level),
                .Errorlevel = level};
  if (IsErrorLevel(level)) plan.State = ActivityState::kExitError;
  if (reason == ExitReason::kUserBreak) plan.State = ActivityState::kExitUserBreak;
  // Level 9 leaves the program as 2, while KeepScreen above was still decided from the 9.
  if (reason == ExitReason::kOutOfMemory) plan.Errorlevel = LevelOf(ExitReason::kExternalError);
  if (reason == ExitReason::kEvent) plan.Errorlevel = g_events.Record.Errorlevel;
  // A reason with a text of its own keeps it: with a MailErrorlevel of 3, the diskspace line and
  // kExitError stay.
  if (plan.LogLine.empty() && IsMailLevel(level)) {
    plan.LogLine = "- Mail received" + ExitingText(level);
    plan.State = ActivityState::kExitMailReceived;
  }
  // Judged by the final errorlevel, not by the reason: an event exit (12) whose record holds 5
  // sets the alarm, though KeepScreen is false.
  plan.Alarm = IsErrorLevel(plan.Errorlevel);
  // The order of these steps matters: the console line starts as a copy of the log line, a call
  // level may replace it, and the activity text then takes the result.
  plan.ConsoleLine = plan.LogLine;
  DescribeIncomingCall(level, plan);
  plan.ActivityText = plan.ConsoleLine;
  return plan;
}

}  // namespace

ExitPlan PlanExit(ExitReason reason, std::string_view directory) {
  const uint8_t level = LevelOf(reason);
  // The kind is tested before the low byte can be taken for a reason. RequestedExit(5) is 0x1005,
  // so its 5 is a plain errorlevel here and not kModemInitFailed.
  if (KindOf(reason) == ExitKind::kRequested) {
    return {.ActivityText = ExitRequestedText(level), .Port = PortAtExit::kSignOff, .Errorlevel = level};
  }
  if (KindOf(reason) == ExitKind::kOperator) {
    const std::string line = "- Exiting with user defined errorlevel: " + std::to_string(level);
    // Port is left at its default, kClose, so the modem's exit string is not sent.
    return {.LogLine = line,
            .ConsoleLine = line,
            .ActivityText = line,
            .Code = level == g_mailer.FaxLevel ? ActivityCode::kExitForFax : ActivityCode::kExiting,
            .Errorlevel = level};
  }
  return PlanForReason(reason, directory);
}

std::string ExitRequestedText(uint8_t errorlevel) {
  return "+ Exit requested, errorlevel=" + std::to_string(errorlevel);
}

}  // namespace qx
