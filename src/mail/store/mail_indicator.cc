/*
 * Lights the mail indicator for the first message that qualifies and then does nothing until the
 * new-mail mark in the index is cleared.
 */
#include "mail/store/mail_indicator.h"

#include <algorithm>

#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "mail/store/netmail_index.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/system_setup.h"
#include "startup/indicators.h"

namespace qx {
namespace {

bool IsForConfiguredUser(const StoredMsgHeader& header) {
  const std::string name = TrimText(header.ToUserName.Text());
  // An empty name is refused here, or it would match a configured user whose name is blank.
  if (name.empty()) return false;
  return EqualsIgnoreCase(name, "SysOp") || std::ranges::any_of(g_system.ConfiguredUsers, [&](const auto& user) {
           return EqualsIgnoreCase(name, TrimText(ExpandMacros(user.Name)));
         });
}

}  // namespace

void IndicateNewMail(const StoredMsgHeader& header) {
  // Once the mark is set, the remaining messages of a scan skip the search through the users.
  if (g_netmail_index.NewMailReceived()) return;
  if (g_mailer.Has(MailerOption::kIndicateOwnUsersOnly) && !IsForConfiguredUser(header)) return;
  g_netmail_index.SetNewMailReceived(true);
  ShowMailWaitingIndicator(true);
}

}  // namespace qx
