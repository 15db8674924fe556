/*
 * Turns a Confirmation into a Notice and a preselected button, and leaves the asking to the
 * general dialog.
 */
#include "terminal/state/confirmation.h"

#include "foundation/dialogs/notices.h"

namespace qx {

bool Confirm(const Confirmation& confirmation) {
  return Confirm(Notice{confirmation.Title, confirmation.Message, confirmation.Detail, confirmation.TimeoutTenths},
                 confirmation.PreselectCancel ? DefaultAnswer::kCancel : DefaultAnswer::kOk);
}

}  // namespace qx
