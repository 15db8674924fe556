// The empty files through which the tasks and the other programs of an installation tell each other what they do.
// What needs the port or the screen (freezes, exits, cancelling a session) is in line/watch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

inline constexpr std::string_view kAliveSemaphore = "QXALIVE";
inline constexpr std::string_view kInSessionSemaphore = "QXINSESS";
inline constexpr std::string_view kInExitSemaphore = "QXINEXIT";
inline constexpr std::string_view kInTerminalSemaphore = "QXINTERM";
inline constexpr std::string_view kScanSemaphore = "QXSCAN";
inline constexpr std::string_view kFrozenSemaphore = "QXFROZEN";
inline constexpr std::string_view kQueuePackSemaphore = "QXQPACK";
inline constexpr std::string_view kCancelSessionSemaphore = "QXCANSES";

// `name` in the semaphore directory.
std::string SharedSemaphore(std::string_view name);
// "<base>.<task>" in the semaphore directory.
std::string TaskSemaphore(std::string_view base);
// Whether "<base>.<task>" or "<base>.ALL" exists.
bool TaskSemaphoreExists(std::string_view base);
// The one of "<base>.<task>" and "<base>.ALL" that exists, the task's own first; none when neither does.
std::optional<std::string> ExistingTaskSemaphore(std::string_view base);

// The last-write time of a file; 0 when it is missing.
int64_t WriteTimeOf(std::string_view name);

// The last-write times of the files whose change asks for a rescan; 0 when unknown.
struct RescanTimes {
  int64_t SemaphoreDirectory = 0;  // QXRESCAN.NOW there
  int64_t NetmailDirectory = 0;    // and there
  int64_t RouteFile = 0;
  int64_t EventFile = 0;

  bool operator==(const RescanTimes&) const = default;
};
RescanTimes CurrentRescanTimes();

struct SemaphoreState {
  RescanTimes SeenTimes;
  bool RescanPending = false;  // the next check of the external semaphores requests a rescan
  bool NoScanActive = false;   // QXNOSCAN.NOW exists
  bool NoExitActive = false;   // QXNOEXIT.NOW exists
};
// Written by: console/menu, console/programs, line/watch, mail/events, mail/outbound, startup.
inline SemaphoreState g_semaphores;

// QXALIVE: another copy takes this task for dead when the file's time stands still for a minute.

// Touches it when 30 seconds have passed since the last touch, and says whether they had. Cheap enough for any loop.
bool RefreshAliveSemaphore();
void TouchAliveSemaphore();
void DeleteAliveSemaphore();

// QXINSESS: a session runs. Terminal mode leaves it alone.

void CreateInSessionSemaphore();
// Deletes it if this run created it, and the task's node semaphores in any case.
void DeleteInSessionSemaphore();
// For the start and the exit: deletes it whoever created it.
void ForceDeleteInSessionSemaphore();

// The extension, with its dot, of the files that say which nodes this task is in session with.
std::string OwnNodeSemaphoreExtension();
void DeleteOwnNodeSemaphores();

// QXINEXIT: a child program runs. Terminal mode leaves it alone.

void CreateInExitSemaphore();
// Sets RescanPending when the file is newer than both rescan semaphores as last seen.
void DeleteInExitSemaphore();

// QXCANSES: another program asks to end the session. It is deleted even when it is read-only.
void DeleteCancelSemaphore();

// QXSCAN: the outbound mail is being changed.

void CreateScanSemaphore();
void DeleteScanSemaphore();

// QXRESCAN.NOW: every task rescans.

inline constexpr std::string_view kRescanSemaphoreName = "QXRESCAN.NOW";

struct RescanTouch {
  bool SkipNetmailDir = false;
  bool KeepTimes = false;  // this task sees the change too, and rescans
};
void TouchRescanSemaphores(RescanTouch how = {});

// Touches the configured mail-received semaphore, if there is one.
void CreateMailReceivedSemaphore();

// False while QXNOCALL.<task> or QXNOCALL.ALL exists.
bool CallsAllowed();

// Whether the NetMail folder is being renumbered.
bool RenumberInProgress();
std::string RenumberSemaphoreMask();

}  // namespace qx
