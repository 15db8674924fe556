// Acts on the semaphore files that other programs leave for the mailer.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/process/hook.h"
#include "foundation/status/status_line.h"

namespace qx {

struct SemaphoreCheck {
  bool RecordOnly = false;  // learn the times of the rescan files without asking for a rescan
  bool Force = false;       // do not wait for the poll interval
  bool Light = false;       // no exit, no freeze, no log line
};

// The periodic check: exits, freezes, flag files, rescan requests. Keeps QXALIVE fresh on every call.
void CheckExternalSemaphores(SemaphoreCheck check = {});

struct FlagRefresh {
  bool Quiet = false;  // draw nothing
  bool CheckFreeze = false;
};

// An exit or a freeze semaphore waits for the main loop. Only asks, at most once per poll interval; a long run
// outside the main loop, such as a dial script, calls it to know when to give way.
bool SemaphoresWaitForMainLoop();

// Reads the flag files and shows their words. Does nothing while an Alt-Q waits to be acted on.
void RefreshSemaphoreFlags(FlagRefresh how = {});

struct CancelCheck {
  bool HangUp = false;
  std::optional<StatusMode> Log = std::nullopt;  // where "+ Session cancelled by semaphore" goes
};

// Whether QXCANSES.<task> asks to end the session; the file is then deleted.
bool CheckCancelSessionSemaphore(CancelCheck check = {});

// Saves the outbound state, makes the modem busy and exits, as a semaphore or a console key has asked.
[[noreturn]] void ExitOnSemaphore(uint8_t errorlevel);

// The outbound state is written to its caches, because the program is about to end.
// Written by: programs/qx2.
inline Hook<void()> g_save_outbound_hook{"save the outbound state"};
// The prepared outbound mail is discarded, because a rescan is coming.
// Written by: programs/qx2.
inline Hook<void()> g_discard_outbound_hook{"discard the outbound state"};

}  // namespace qx
