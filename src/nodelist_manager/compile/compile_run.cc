/*
 * Gives the phases of a compile their console output, keyboard polling and one shared stop flag.
 * Failures and abort keys both set that flag, and nothing clears it, so each phase can stop by
 * checking it or a false result.
 */
#include "nodelist_manager/compile/compile_run.h"

#include <utility>

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/input/keyboard.h"
#include "foundation/log/log.h"
#include "nodelist_manager/manager_state.h"
#include "platform/code_page.h"
#include "platform/host_path.h"

namespace qx {
namespace {

constexpr int kKeyPollTenths = 5;

}  // namespace

CompileRun::CompileRun(CompileMode mode, Output output)
    : mode_(mode), output_(std::move(output)), next_key_poll_(SetDeadline(kKeyPollTenths)) {}

void CompileRun::WriteLine(std::string_view line) const { output_(std::string(line) + '\n'); }

void CompileRun::Report(std::string_view line) const {
  WriteLine(line);
  LogWrite(line);
}

bool CompileRun::Fail(std::string_view line) {
  Report(line);
  g_manager.ExitErrorLevel = ManagerResult::kFileError;
  Abort();
  return false;
}

bool CompileRun::FailOnFile(std::string_view path, KesErrorCode error) {
  return Fail("? " + FileErrorText(path, error));
}

bool CompileRun::FailOnFullIndex(std::string_view path) { return Fail("? " + HostPath(path) + ": Too many keys"); }

// Each poll takes at most one key from the keyboard, and a key that does not abort is lost. Once
// aborted, the keyboard is left alone.
bool CompileRun::GoOn(AbortKeys keys) {
  if (!aborted_ && DeadlinePassed(next_key_poll_)) {
    const Key key = KeyAvailable() ? GetKey() : Key::kNone;
    aborted_ = key == Key::kEsc || (key == Key::kAltQ && keys == AbortKeys::kEscOrAltQ);
    next_key_poll_ = SetDeadline(kKeyPollTenths);
  }
  return !aborted_;
}

void CompileRun::AnyKeyWait() const {
  if (g_manager.BatchMode()) return;
  Write("  -- Any key --");
  // The menu reads it next, and ends the program.
  if (GetKey() == Key::kAltQ) PushKeyWord(Key::kAltQ);
  WriteLine();
}

bool CompileRun::AskYesOrNo(std::string_view question) const {
  Write(question);
  while (true) {
    const Key key = GetKey();
    // Esc and F10 are turned into N first, so they share its path; letters count in either case.
    const char letter = key == Key::kEsc || key == Key::kF10 ? 'N' : UpCaseChar(KeyChar(key));
    if (letter == 'Y' || letter == 'N') {
      WriteLine(letter == 'Y' ? "Y\n" : "N");
      return letter == 'Y';
    }
    // Other keys are passed over without an echo, and after the shell the question still waits.
    if (key == Key::kAltZ && !g_manager.BatchMode()) OsShellHotkey();
  }
}

}  // namespace qx
