#include "session/request/request_server.h"

#include <algorithm>

#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "line/nodelist/nodelist.h"
#include "platform/host_path.h"
#include "session/request/request_file.h"
#include "session/request/request_support.h"
#include "startup/activity_monitor.h"
#include "startup/config/directories.h"
#include "startup/config/system_setup.h"
#include "startup/exit.h"
#include "transfer/naming/work_names.h"

namespace qx {
namespace {

constexpr size_t kHexWordLength = 4;

bool IsForUs(std::string_view name) {
  const std::string base = UpperCaseStr(CutText(name, 2 * kHexWordLength));
  return std::ranges::any_of(g_system.AkaTable, [&](const NetAddress& aka) {
    return base == WordToHex(aka.Net) + WordToHex(aka.Node) || (aka.Point != 0 && base == LongToHex(aka.Point));
  });
}

std::string NetAndNode(std::string_view name) {
  const std::string_view node = name.substr(std::min(name.size(), kHexWordLength));
  return std::to_string(HexToWord(name)) + '/' + std::to_string(HexToWord(node));
}

bool DeleteEvenIfReadOnly(const std::string& path) {
  if (KesDeleteFile(path)) return true;
  if (LastKesError != KesErrorCode::kAccessDenied && LastKesError != KesErrorCode::kSharingViolation) return false;
  KesSetFileAttr(path, {});
  return KesDeleteFile(path);
}

}  // namespace

void RequestServer::ProcessRequests() {
  if (!g_session.RequestsAllowed) return RefuseRequests();
  while (ServeNextRequestFile(Report::kSent)) {
  }
}

void RequestServer::RefuseRequests() {
  while (const std::optional<std::string> path = NextRequestFile()) {
    LogWrite("  " + HostPath(*path) + ": File request ignored");
    Delete(*path);
  }
  CommitLog();
}

bool RequestServer::ServeNextRequestFile(Report report) {
  keep_alive_.Arm();
  const std::optional<std::string> path = NextRequestFile();
  CommitLog();
  if (!path) return false;

  // A service or the processor may want to use, or compile, the nodelist.
  CloseNodelist();
  LogWrite("  Processing file requests");
  ReportActivity(ActivityCode::kProcessingFileRequests);
  if (report == Report::kNone) gate_.SuppressReport();
  if (!ServeRequestFile(*path, gate_, keep_alive_)) ExitWithReason(ExitReason::kExternalError);
  Delete(*path);
  ReportActivity(ActivityCode::kIdle);
  OpenNodelist();
  return true;
}

std::optional<std::string> RequestServer::NextRequestFile() {
  const std::string& inbound = g_directories.CurrentInbound;
  for (const KesFindResult& file : FindFiles(inbound + '*' + std::string(kRequestFileExtension), kFindPlainFiles)) {
    const std::string path = inbound + file.Name;
    if (file.Attr.Has(KesFileAttr::kReadOnly) || undeletable_.contains(path)) continue;
    if (IsForUs(file.Name)) return path;
    LogWrite("- FREQ: " + file.Name + " deleted, not for us (" + NetAndNode(file.Name) + ")");
    Delete(path);
  }
  return std::nullopt;
}

void RequestServer::Delete(const std::string& path) {
  if (DeleteEvenIfReadOnly(path)) return;
  LogWrite("? " + FileErrorText(path));
  undeletable_.insert(path);
}

}  // namespace qx
