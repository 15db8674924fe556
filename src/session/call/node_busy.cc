#include "session/call/node_busy.h"

#include <algorithm>

#include "foundation/files/find.h"
#include "foundation/status/call_state.h"
#include "foundation/status/status_line.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "line/port/port.h"
#include "mail/outbound/work_files.h"
#include "session/call/hang_up.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

constexpr int kWaitLimitTenths = 210;
constexpr int kKeepAliveTenths = 30;
constexpr int kRecheckTenths = 20;

bool HeldByAnotherTask(const RemoteAka& aka) {
  return std::ranges::any_of(FindFiles(NodeSessionSemaphoreName(aka.Address) + "??"), [](const KesFindResult& file) {
    return !EndsWithIgnoreCase(file.Name, OwnNodeSemaphoreExtension());
  });
}

}  // namespace

bool NodeBusyElsewhere() { return std::ranges::any_of(g_call.RemoteAkas, HeldByAnotherTask); }

bool WaitForNodeSemaphores() {
  if (!NodeBusyElsewhere()) return false;
  ShowStatus(StatusMode::kSession, "  Waiting for session semaphore to clear");
  const Deadline limit = SetDeadline(kWaitLimitTenths);
  Deadline keep_alive = SetDeadline(0);
  do {
    if (DeadlinePassed(keep_alive)) {
      ComPutChar(0);
      keep_alive = SetDeadline(kKeepAliveTenths);
    }
    for (const Deadline recheck = SetDeadline(kRecheckTenths); !DeadlinePassed(recheck); GiveTimeSlice()) {
      if (DeadlinePassed(limit) || CallAbortCheckKeepingLine()) return NodeBusyElsewhere();
    }
  } while (NodeBusyElsewhere());
  return false;
}

}  // namespace qx
