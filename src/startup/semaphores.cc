/*
 * Creates, touches, deletes and tests the files by which tasks signal one another, and tracks
 * which rescan times this task has already seen. SharedSemaphore and TaskSemaphore build the names
 * that the other functions use. What only this code needs to remember sits in g_own, while
 * g_semaphores and g_activity carry what is shared with the rest of the program. In terminal mode
 * the in-session and in-exit files are neither created nor deleted.
 */
#include "startup/semaphores.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/files/flag_file.h"
#include "foundation/files/kes_error.h"
#include "foundation/files/paths.h"
#include "foundation/process/program.h"
#include "foundation/status/status_line.h"
#include "foundation/text/macros.h"
#include "foundation/text/numbers.h"
#include "foundation/time/deadline.h"
#include "platform/host_path.h"
#include "startup/activity_monitor.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"

namespace qx {
namespace {

// In tenths of a second, so 300 gives the 30 seconds between touches.
constexpr int kAliveTenths = 300;
constexpr int kTouchTries = 49;
constexpr int kInSessionTries = 29;
constexpr int kScanTries = 21;

constexpr std::string_view kNoCallSemaphore = "QXNOCALL";

struct OwnSemaphores {
  Deadline AliveDeadline;
  bool InSessionCreated = false;
  std::string NoCallFile;  // The host path of the QXNOCALL file that stops calls; empty while they are allowed.
};
OwnSemaphores g_own;

// Tries again at once: these touches are made in the middle of a call, where there is no time to wait.
bool TouchSemaphore(const std::string& name, int tries) {
  while (!KesTouchFile(name)) {
    // The count includes the first attempt: 29 means at most 29 touches.
    if (--tries <= 0) return false;
  }
  return true;
}

// Remembering the new time hides this task's own touch from it, unless that would hide another's as well.
void TouchRescanSemaphore(const std::string& directory, int64_t& seen_time, bool keep_time) {
  const std::string name = directory + std::string(kRescanSemaphoreName);
  // Has to be read before the touch, which replaces the time.
  const int64_t before = WriteTimeOf(name);
  // An old time equal to the seen one means that nobody else has touched the file since, and 0
  // that there was no time to read. Otherwise another's touch is still unnoticed: with 100 seen
  // and 140 found, the seen time stays 100, and a later comparison still shows the change.
  if (TouchSemaphore(name, kTouchTries) && !keep_time && (before == seen_time || before == 0)) {
    seen_time = WriteTimeOf(name);
  }
}

}  // namespace

std::string SharedSemaphore(std::string_view name) { return g_directories.Semaphore + std::string(name); }

std::string TaskSemaphore(std::string_view base) { return SharedSemaphore(base) + "." + std::to_string(kTaskNumber); }

bool TaskSemaphoreExists(std::string_view base) { return ExistingTaskSemaphore(base).has_value(); }

std::optional<std::string> ExistingTaskSemaphore(std::string_view base) {
  for (std::string name : {TaskSemaphore(base), SharedSemaphore(base) + ".ALL"}) {
    if (KesFileExists(name)) return name;
  }
  return std::nullopt;
}

int64_t WriteTimeOf(std::string_view name) { return KesGetFileTime(name).value_or(0); }

RescanTimes CurrentRescanTimes() {
  return {.SemaphoreDirectory = WriteTimeOf(SharedSemaphore(kRescanSemaphoreName)),
          .NetmailDirectory = WriteTimeOf(g_directories.Netmail + std::string(kRescanSemaphoreName)),
          .RouteFile = WriteTimeOf(SystemFile(kRouteFileName)),
          .EventFile = WriteTimeOf(SystemFile(kEventFileName))};
}

bool RefreshAliveSemaphore() {
  // A deadline that is not on counts as due, so the file is touched then as well.
  if (g_own.AliveDeadline.IsOn() && !DeadlinePassed(g_own.AliveDeadline)) return false;
  TouchAliveSemaphore();
  return true;
}

void TouchAliveSemaphore() {
  TouchSemaphore(TaskSemaphore(kAliveSemaphore), kTouchTries);
  // Restarts even when the touch failed, so RefreshAliveSemaphore tries again after the next 30
  // seconds and not at each turn of a loop.
  g_own.AliveDeadline = SetDeadline(kAliveTenths);
  g_activity.State.Set(ActivityState::kAlive);
  UpdateActivityMonitor();
}

void DeleteAliveSemaphore() { KesDeleteFile(TaskSemaphore(kAliveSemaphore)); }

void CreateInSessionSemaphore() {
  if (g_program.TerminalModeActive) return;
  TouchSemaphore(TaskSemaphore(kInSessionSemaphore), kInSessionTries);
  // Set whether or not the touch worked; if no file came of it, the kFileNotFound case in
  // DeleteInSessionSemaphore clears the flag again.
  g_own.InSessionCreated = true;
}

void DeleteInSessionSemaphore() {
  if (g_program.TerminalModeActive) return;
  // A file that is already missing counts as deleted. After another failure the flag stays set, so
  // that a later call tries again.
  if (g_own.InSessionCreated &&
      (KesDeleteFile(TaskSemaphore(kInSessionSemaphore)) || LastKesError == KesErrorCode::kFileNotFound)) {
    g_own.InSessionCreated = false;
  }
  DeleteOwnNodeSemaphores();
}

void ForceDeleteInSessionSemaphore() {
  // Claiming the file gets past the ownership test in DeleteInSessionSemaphore. Terminal mode
  // still returns there before anything is deleted.
  g_own.InSessionCreated = true;
  DeleteInSessionSemaphore();
}

// The task number is hexadecimal here but decimal in TaskSemaphore: task 16 gives 10 after the
// backquote, against ".16" there.
std::string OwnNodeSemaphoreExtension() { return ".`" + ByteToHex(kTaskNumber); }

void DeleteOwnNodeSemaphores() { KesDeleteMatching(SharedSemaphore("*") + OwnNodeSemaphoreExtension()); }

void CreateInExitSemaphore() {
  if (!g_program.TerminalModeActive) TouchSemaphore(TaskSemaphore(kInExitSemaphore), kTouchTries);
}

void DeleteInExitSemaphore() {
  if (g_program.TerminalModeActive) return;
  const std::string name = TaskSemaphore(kInExitSemaphore);
  const std::optional<UnixTime> time = KesGetFileTime(name);
  if (!time) return;
  const RescanTimes& seen = g_semaphores.SeenTimes;
  // Both comparisons are strict. With seen times of 100 and 200, a file time of 150 or 200 changes
  // nothing and 201 asks for a rescan. The time was read above because the file is deleted next.
  if (*time > seen.SemaphoreDirectory && *time > seen.NetmailDirectory) g_semaphores.RescanPending = true;
  KesDeleteFile(name);
}

void DeleteCancelSemaphore() {
  const std::string name = TaskSemaphore(kCancelSessionSemaphore);
  // Clearing the attributes comes first, as a read-only file could not be deleted; if that fails,
  // no deletion is tried.
  if (KesSetFileAttr(name, {})) KesDeleteFile(name);
}

void CreateScanSemaphore() { TouchWithRetries(TaskSemaphore(kScanSemaphore), kScanTries); }

void DeleteScanSemaphore() { KesDeleteFile(TaskSemaphore(kScanSemaphore)); }

void TouchRescanSemaphores(RescanTouch how) {
  RescanTimes& seen = g_semaphores.SeenTimes;
  if (!how.SkipNetmailDir) TouchRescanSemaphore(g_directories.Netmail, seen.NetmailDirectory, how.KeepTimes);
  TouchRescanSemaphore(g_directories.Semaphore, seen.SemaphoreDirectory, how.KeepTimes);
}

void CreateMailReceivedSemaphore() {
  const std::string name = ExpandMacros(g_mailer.MailReceivedSemaphore);
  // Macros are expanded before this test, so they may supply the directory. A bare name goes to
  // the semaphore directory, and one with a directory is used as it stands.
  if (!name.empty()) TouchSemaphore(DirectoryPart(name).empty() ? SharedSemaphore(name) : name, kTouchTries);
}

bool CallsAllowed() {
  const std::optional<std::string> semaphore = ExistingTaskSemaphore(kNoCallSemaphore);
  const std::string file = semaphore ? HostPath(*semaphore) : std::string();
  const bool stopped = !file.empty();
  // Said once for each change, though the flag words and the dialler ask at every look.
  if (stopped != !g_own.NoCallFile.empty()) {
    ShowStatus(StatusMode::kActivity, stopped ? "+ Outgoing calls stopped while " + file + " exists"
                                              : "+ Outgoing calls allowed again: " + g_own.NoCallFile + " has gone");
    // Stored after the message, because the text for allowed calls names the file that has gone.
    g_own.NoCallFile = file;
  }
  g_activity.NoCalls = stopped;
  return !stopped;
}

std::string RenumberSemaphoreMask() { return SharedSemaphore("QXRENUM.*"); }

bool RenumberInProgress() { return KesFileMatchExists(RenumberSemaphoreMask()); }

}  // namespace qx
