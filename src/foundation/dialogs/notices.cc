/*
 * Turns a Notice into a question for ChoiceDialog and reads the answer from the letter that comes
 * back; Ask does this for both Inform and Confirm. FileErrorNotice goes to ShowMessageBox instead
 * and reads LastKesError at that moment, so it must be called before another file operation
 * changes it.
 */
#include "foundation/dialogs/notices.h"

#include <initializer_list>
#include <string>

#include "foundation/dialogs/choice_dialog.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/files/kes_error.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

// A button answers with its first letter.
char Ask(const Notice& notice, std::initializer_list<std::string_view> buttons, char default_key) {
  Question question{.Title = std::string(notice.Title),
                    .Message = std::string(notice.Message),
                    .Detail = std::string(notice.Detail),
                    .DefaultKey = default_key,
                    .TimeoutTenths = notice.TimeoutTenths};
  for (const std::string_view button : buttons) {
    question.Buttons.push_back(Highlighted(button.substr(0, 1)) + std::string(button.substr(1)));
    // Button texts must not be empty, as front() needs a first letter. "OK" and "Cancel" give the
    // hotkeys "OC".
    question.Hotkeys += button.front();
  }
  // Comes last and has no button of its own; Confirm sees it as anything but 'O', so as false.
  question.Hotkeys += kChoiceCancelled;
  return ChoiceDialog(question);
}

}  // namespace

void Inform(const Notice& notice, std::string_view button) { Ask(notice, {button}, button.front()); }

bool Confirm(const Notice& notice, DefaultAnswer answer) {
  return Ask(notice, {"OK", "Cancel"}, answer == DefaultAnswer::kOk ? 'O' : 'C') == 'O';
}

bool FileErrorNotice(std::string_view name) {
  ShowMessageBox(name, LastKesError, MessageKind::kError);
  return false;
}

}  // namespace qx
