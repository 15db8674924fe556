/*
 * Opens the database for reading, shows the chosen systems in turn and closes it again.
 */
#include "nodelist_manager/ui/browse_command.h"

#include "line/address/address_dialog.h"
#include "line/address/node_information.h"
#include "nodelist_manager/database/manager_database.h"

namespace qx {

void BrowseNodelistCommand() {
  // If opening fails, the error is shown and the function leaves before the close at its end.
  if (const std::optional<NodelistDbError> error = OpenNodelistDatabase(TaAccess::kRead)) {
    ShowNodelistDbError(*error);
    return;
  }
  // Created once, outside the loop, so the same dialog serves every lookup.
  AddressDialog dialog("Browse Nodelist",
                       AddressOption::kBrowseOnly | AddressOption::kPhoneAsListed | AddressOption::kRememberText);
  while (const std::optional<NetAddress> address = dialog.Run()) ShowNodeInformation(*address, BossFallback::kNo);
  CloseNodelistDatabase();
}

}  // namespace qx
