#include "session/request/request_support.h"

#include "foundation/log/log.h"
#include "foundation/text/ascii.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "session/request/server_line.h"

namespace qx {
namespace {

constexpr int kKeepAliveTenths = 40;

}  // namespace

void KeepAlive::Arm() { next_ = SetDeadline(kKeepAliveTenths); }

void KeepAlive::Refresh() {
  if (!DeadlinePassed(next_) || !line_.Carrier()) return;
  ServerLine(line_).Put(ascii::kNul);
  Arm();
}

bool QueueForRequester(KeepAlive& keep_alive, const std::string& path, const std::string& send_as,
                       SendListFlags flags) {
  keep_alive.Refresh();
  if (g_send_list->SendListAdd({.FileName = path, .SendAsName = send_as, .Flags = flags})) return true;
  LogWrite(g_send_list->ErrorLine());
  return false;
}

std::string ConfiguredFileName(std::string_view setting) { return UpperCaseStr(ExpandMacros(setting)); }

}  // namespace qx
