/*
 * Reads and flips the switches of "Your profile" in the running mailer's state. Showing and
 * toggling ask the same availability test first, so a setting shown as "n/a" cannot be changed
 * either.
 */
#include "console/menu/profile_settings.h"

#include "foundation/status/call_state.h"
#include "foundation/status/event_state.h"
#include "foundation/status/human_callers.h"
#include "foundation/text/strings.h"
#include "line/watch/external_semaphores.h"
#include "startup/config/mailer_setup.h"
#include "startup/event_settings.h"

namespace qx {
namespace {

using enum MenuTopic;

bool IsAvailable(MenuTopic topic) {
  switch (topic) {
    case kAnswer:
      return g_mailer.AnswersCalls();
    case kHumanCallers:
      return !g_mailer.Has(MailerOption::kMailOnly);
    // Leaving on mail takes a reason to leave, from the event or from the packet option, and also
    // an errorlevel other than 0 to leave with.
    case kExitOnMail:
      return (g_events.Has(EventFlag::kExitOnMail) || g_mailer.Has(MailerOption::kAnyPacketCountsAsMail)) &&
             g_mailer.MailErrorlevel != 0;
    default:
      return true;
  }
}

void Invert(bool& setting) { setting = !setting; }

}  // namespace

std::string SettingText(MenuTopic topic) {
  if (!IsAvailable(topic)) return std::string(kNotAvailable);
  switch (topic) {
    case kAnswer:
      return OnOffText(AnsweringAllowed());
    case kHumanCallers:
      // The stored flag is a refusal and the menu shows the opposite: RefuseHumanCallers false
      // reads as yes.
      return YesNoText(!g_human_callers.RefuseHumanCallers);
    case kExitOnMail:
      return YesNoText(g_operator.ExitOnMailEnabled);
    case kPickupMail:
      return YesNoText(g_call.PickupAll);
    case kPresentAllAkas:
      return YesNoText(g_call.PresentAllAkas);
    case kPrioritizeOutbound:
      return YesNoText(g_events.Has(EventFlag::kPrioritizeOutbound));
    default:
      return OnOffText(false);
  }
}

void ToggleSetting(MenuTopic topic) {
  if (!IsAvailable(topic)) return;
  switch (topic) {
    case kAnswer:
      // The override becomes the opposite of what is in force now, whatever decided that.
      // Inverting the override itself could leave the shown value unchanged.
      g_operator.ManualAnswerOverride = !AnsweringAllowed();
      break;
    case kHumanCallers:
      Invert(g_human_callers.RefuseHumanCallers);
      break;
    case kExitOnMail:
      Invert(g_operator.ExitOnMailEnabled);
      break;
    case kPickupMail:
      Invert(g_call.PickupAll);
      break;
    case kPresentAllAkas:
      // This setting and the next return at once; the four above go on to refresh the semaphore
      // flags.
      return Invert(g_call.PresentAllAkas);
    case kPrioritizeOutbound:
      return g_events.Record.EventFlags.Toggle(EventFlag::kPrioritizeOutbound);
    default:
      return;
  }
  RefreshSemaphoreFlags();
}

}  // namespace qx
