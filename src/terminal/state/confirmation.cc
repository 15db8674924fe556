#include "terminal/state/confirmation.h"

#include "foundation/dialogs/choice_dialog.h"
#include "toolkit/marked_text.h"

namespace qx {

bool Confirm(const Confirmation& confirmation) {
  return ChoiceDialog({.Title = confirmation.Title,
                       .Message = confirmation.Message,
                       .Detail = confirmation.Detail,
                       .Buttons = {Highlighted("O") + "K", Highlighted("C") + "ancel"},
                       .Hotkeys = {'O', 'C', kChoiceCancelled},
                       .DefaultKey = confirmation.PreselectCancel ? 'C' : 'O',
                       .TimeoutTenths = confirmation.TimeoutTenths}) == 'O';
}

}  // namespace qx
