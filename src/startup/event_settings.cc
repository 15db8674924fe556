/*
 * Works out what holds now from the current event, the operator's switches and the mailer's
 * configuration. Nothing is cached here, so a changed event or switch takes effect at the next
 * call.
 */
#include "startup/event_settings.h"

#include "foundation/status/event_state.h"
#include "startup/config/mailer_setup.h"
#include "startup/semaphores.h"

namespace qx {

bool AnsweringAllowed(Recheck recheck) {
  if (recheck == Recheck::kYes) g_operator.ManualAnswerOverride.reset();
  return g_mailer.AnswersCalls() && g_operator.ManualAnswerOverride.value_or(!g_events.Has(EventFlag::kNoAnswer));
}

bool ExitsAllowed() { return g_operator.ExitOnMailEnabled && !g_semaphores.NoExitActive; }

uint8_t MailExitErrorlevel() {
  // A record errorlevel of 0 counts as not set, so an event that exits on mail without a level of
  // its own still gets the configured one.
  const bool overridden = g_events.Has(EventFlag::kExitOnMail) && g_events.Record.Errorlevel != 0;
  return overridden ? g_events.Record.Errorlevel : g_mailer.MailErrorlevel;
}

bool ExitsOnReceivedMail() {
  return g_events.Has(EventFlag::kExitOnMail) && ExitsAllowed() && MailExitErrorlevel() != 0;
}

int BusyRetryLimit() { return g_events.Record.BusyRetries != 0 ? g_events.Record.BusyRetries : g_mailer.BusyRetries; }

}  // namespace qx
