#include "session/request/request_support.h"

#include "foundation/log/log.h"
#include "foundation/text/ascii.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "line/port/port.h"

namespace qx {
namespace {

constexpr int kKeepAliveTenths = 40;

Deadline g_keep_alive;

}  // namespace

void ArmKeepAlive() { g_keep_alive = SetDeadline(kKeepAliveTenths); }

void KeepLineAlive() {
  if (!DeadlinePassed(g_keep_alive) || !ComCarrier()) return;
  ComPutChar(ascii::kNul);
  ArmKeepAlive();
}

bool QueueForRequester(const std::string& path, const std::string& send_as, SendListFlags flags) {
  KeepLineAlive();
  if (g_send_list->SendListAdd({.FileName = path, .SendAsName = send_as, .Flags = flags})) return true;
  LogWrite(g_send_list->ErrorLine());
  return false;
}

std::string ConfiguredFileName(std::string_view setting) { return UpperCaseStr(ExpandMacros(setting)); }

}  // namespace qx
