// Whether the mailer answers callers who are people, as the event and the configuration decide.
#pragma once

namespace qx {

struct HumanCallerFlags {
  bool RefuseHumanCallers = false;
  // The value to go back to when the no-user file is gone.
  bool RefuseHumanCallersSaved = false;
  // ZIDUREZI.RUV exists and forces `RefuseHumanCallers`.
  bool NoUserFileActive = false;
};

// Written by: console/menu, foundation/status, startup.
inline HumanCallerFlags g_human_callers;

// Decides anew whether human callers are refused: when an event starts and when the configuration was reloaded.
inline void ComputeAnswerFlags(bool mail_only_system, bool event_allows_users) {
  const bool refuse = mail_only_system || !event_allows_users;
  g_human_callers = {.RefuseHumanCallers = refuse, .RefuseHumanCallersSaved = refuse, .NoUserFileActive = false};
}

}  // namespace qx
