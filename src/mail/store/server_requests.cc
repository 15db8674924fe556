#include "mail/store/server_requests.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/files/flag_file.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/file_error.h"
#include "foundation/status/status_line.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "mail/store/netmail_folder.h"
#include "mail/store/netmail_index.h"
#include "mail/store/server_script.h"
#include "platform/host_path.h"
#include "startup/activity_monitor.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "startup/exit.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

constexpr int kSemaphoreAttempts = 500;

std::string ServerSemaphorePath(const std::string& extension = ByteToHex(kTaskNumber)) {
  return g_directories.Semaphore + "QXSERVER." + extension;
}

// Ours is made before the search, so of two tasks that try at once at least one sees the other.
bool AcquireServerSemaphore() {
  if (KesFileExists(ServerSemaphorePath()) || !TouchWithRetries(ServerSemaphorePath(), kSemaphoreAttempts)) {
    return false;
  }
  if (FindFiles(ServerSemaphorePath("*"), kFindPlainFiles | KesFileAttr::kDirectory).size() <= 1) return true;
  ReleaseServerSemaphore();
  return false;
}

bool CheckServerPassword(const StoredMsgHeader& header) {
  const std::string password = UpperCaseStr(TrimText(header.Subject.Text(MsgSubjectField::kSize)));
  if (ServerPasswordCheck::Of(password) == g_mailer.ServerPassword) return true;
  ShowStatus(StatusMode::kActivity, "? Incorrect password, request ignored");
  return false;
}

// Leaves the file positioned at the text.
bool StampRequestReceived(KesFile& file, StoredMsgHeader header) {
  header.Attribute.Set(MsgAttribute::kReceived);
  header.DateArrived = PackDateStamp(SnapshotNow());
  if (!RewriteMsgHeader(file, header) || !KesFileFlush(file)) return ShowFileError(file.Name);
  LogWrite("  " + HostPath(file.Name) + ": Stamped as Rcvd");
  return true;
}

void RunScript(ServerRequestReader& script, const std::string& path) {
  script.ProcessAll();
  const KesErrorCode error = script.LastError();
  script.Close();
  RestoreCurrentDirectory();
  if (error != KesErrorCode::kNone) {
    ShowFileError(path, error);
  } else if (script.RemoveMessage()) {
    LogWrite(KesDeleteFile(path) ? "& " + HostPath(path) + ": Removed" : "? " + FileErrorText(path));
  }
}

void ProcessRequest(const OutboundMsgEntry& entry) {
  const std::string path = MsgFilePath(entry.Number);
  ServerRequestReader script;
  if (!script.Open(path, kUpdateDenyWrite)) {
    if (script.LastError() == KesErrorCode::kFileNotFound) return;
    ShowStatus(StatusMode::kActivity, "& " + FileErrorText(path, script.LastError()));
    ReleaseServerSemaphore();
    ExitWithReason(ExitReason::kExternalError);
  }
  const std::optional<StoredMsgHeader> header = ReadMsgHeader(script.FileRecord());
  if (!header) {
    ShowFileError(path);
    return;
  }
  // Another task may have run the request since our scan.
  if (!IsServerRequest(*header) || header->Attribute.Has(MsgAttribute::kReceived)) return;

  const std::string report = "& Msg " + std::to_string(entry.Number) + ": Processing QXSERVER request from " +
                             AddressToText(entry.Origin) + " to " + AddressToText(entry.Destination);
  ShowStatus(StatusMode::kActivity, report);
  ReportActivity(ActivityCode::kProcessingServerRequests, report);
  const bool authorised = CheckServerPassword(*header);
  // The stamp is on disk before anything runs: a command that stops the mailer must not run again at every start.
  if (StampRequestReceived(script.FileRecord(), *header) && authorised) RunScript(script, path);
}

}  // namespace

bool IsServerRequest(const StoredMsgHeader& header) {
  return EqualsIgnoreCase(TrimText(header.ToUserName.Text()), "QXSERVER");
}

void ReleaseServerSemaphore() { KesDeleteFile(ServerSemaphorePath()); }

void ProcessServerRequests() {
  if (!AcquireServerSemaphore()) return;
  g_activity.Enter(ActivityState::kProcessingServerRequests);
  ReportActivity(ActivityCode::kProcessingServerRequests);
  ShowStatus(StatusMode::kActivityOnly, "  Processing QXSERVER request(s)");
  for (const OutboundMsgEntry* entry : g_netmail_index.EntriesWithout(RouteFlag::kDone | RouteFlag::kDeferred)) {
    if (!entry->RouteFlags.Has(RouteFlag::kServerRequest)) continue;
    ProcessRequest(*entry);
    CommitLog();
  }
  ReleaseServerSemaphore();
  g_activity.State.Clear(ActivityState::kProcessingServerRequests);
  ReportActivity(ActivityCode::kIdle);
  TouchRescanSemaphores({.KeepTimes = true});
}

}  // namespace qx
