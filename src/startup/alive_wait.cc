#include "startup/alive_wait.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/input/keyboard.h"
#include "foundation/time/deadline.h"
#include "platform/host_path.h"
#include "platform/screen.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

constexpr int kStaleTenths = 600;
constexpr int kCheckTenths = 5;

// Waits until the next check, unless a key decides the matter.
std::optional<AliveWait> WatchKeys() {
  for (const Deadline check = SetDeadline(kCheckTenths); !DeadlinePassed(check); GiveTimeSlice()) {
    while (KeyAvailable()) {
      const Key key = GetKey();
      if (key == Key::kAltQ) return AliveWait::kUserBreak;
      if (key == Key::kSpace) return AliveWait::kClear;
    }
  }
  return std::nullopt;
}

AliveWait WatchFile(const std::string& name, UnixTime first_time) {
  const Deadline stale = SetDeadline(kStaleTenths);
  while (true) {
    if (const std::optional<AliveWait> choice = WatchKeys()) return *choice;
    const std::optional<UnixTime> time = KesGetFileTime(name);
    if (!time) return AliveWait::kClear;
    if (*time != first_time) {
      ConsoleWrite(" updated!");
      return AliveWait::kOtherCopyRuns;
    }
    if (DeadlinePassed(stale)) {
      ConsoleWrite(" not updated!");
      return AliveWait::kClear;
    }
  }
}

}  // namespace

AliveWait WaitForAliveSemaphore() {
  const std::string name = TaskSemaphore(kAliveSemaphore);
  const std::optional<UnixTime> first_time = KesGetFileTime(name);
  if (!first_time) return AliveWait::kClear;
  ConsoleWriteLine();
  ConsoleWrite("Waiting (60s) for " + FileNamePart(HostPath(name)) + " semaphore to clear..");
  const AliveWait result = WatchFile(name, *first_time);
  ConsoleWriteLine();
  SetCursorShape(CursorShape::kNormal);
  return result;
}

}  // namespace qx
