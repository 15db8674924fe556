/*
 * Keeps the words and indicators of the status row in step with the flag files and the program's
 * state. ReadFlagFiles looks at the disk and stores what it finds in shared globals, and
 * DrawFlagWords paints from them, so a new file shows its word only after a read. NoCall is the
 * exception, because CallsAllowed looks at the disk at each draw.
 */
#include "startup/indicators.h"

#include "foundation/files/file_ops.h"
#include "foundation/status/call_state.h"
#include "foundation/status/display_settings.h"
#include "foundation/status/human_callers.h"
#include "foundation/status/main_screen.h"
#include "foundation/text/strings.h"
#include "startup/activity_monitor.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "startup/event_settings.h"
#include "startup/semaphores.h"
#include "toolkit/window.h"

namespace qx {
namespace {

struct FlagWord {
  std::string_view Text;
  int Column;
  bool Holds;
};

void ReadNoUserFile() {
  HumanCallerFlags& callers = g_human_callers;
  const bool exists = KesFileExists(SharedSemaphore("ZIDUREZI.RUV"));
  // The operator's setting is saved only at the look that first finds the file. Saving it at later
  // looks would store the forced true, and the old setting could not come back once the file has
  // gone. NoUserFileActive must therefore be updated last.
  if (exists && !callers.NoUserFileActive) callers.RefuseHumanCallersSaved = callers.RefuseHumanCallers;
  if (exists || callers.NoUserFileActive) callers.RefuseHumanCallers = exists || callers.RefuseHumanCallersSaved;
  callers.NoUserFileActive = exists;
}

}  // namespace

void ShowMailWaitingIndicator(bool on) {
  g_activity.ActivityStatusBits.Set(ActivityState::kMailIndicator, on);
  DrawMailIndicator(on);
}

void ShowFaxWaitingIndicator(bool on) {
  g_activity.ActivityStatusBits.Set(ActivityState::kFaxIndicator, on);
  DrawFaxIndicator(on);
}

void ReadFlagFiles() {
  // A missing file and an empty one both mean that there are no undialables.
  const bool undialables = KesGetFileSize(SystemFile(kUndialableFileName)).value_or(0) > 0;
  g_activity.ActivityStatusBits.Set(ActivityState::kUndialableIndicator, undialables);
  if (!g_mailer.Has(MailerOption::kMailOnly)) ReadNoUserFile();
  g_semaphores.NoExitActive = KesFileExists(SharedSemaphore("QXNOEXIT.NOW"));
  g_semaphores.NoScanActive = KesFileExists(SharedSemaphore("QXNOSCAN.NOW"));
}

void DrawFlagWords() {
  // The conditions are evaluated here, before the drawing starts; CallsAllowed may show a status
  // message of its own while this table is built.
  const FlagWord words[] = {
      {"UnDial", 11, g_activity.ActivityStatusBits.Has(ActivityState::kUndialableIndicator)},
      {"NoExit", 25, !ExitsAllowed()},
      {"NoUser", 32, g_human_callers.RefuseHumanCallers && !g_mailer.Has(MailerOption::kMailOnly)},
      {"NoCall", 39, !CallsAllowed()},
      {"NoScan", 46, g_semaphores.NoScanActive},
      {"NoAnswer", 53, !AnsweringAllowed()},
      {"NoPickup", 62, !g_call.PickupAll},
  };
  Window::DrawBehindAll([&words] {
    for (const FlagWord& word : words) {
      // A word that no longer holds is overwritten with blanks of its own length, six for
      // "NoExit".
      WriteText(word.Column, FlagWordsRow(), word.Holds ? std::string(word.Text) : std::string(word.Text.size(), ' '),
                ColourOf(word.Holds ? MainColour::kWord : MainColour::kText));
    }
  });
}

}  // namespace qx
