/*
 * Describes the current call in a binary record and writes it to a file named after the task, such
 * as CALLER.3 for task 3. The record is built in memory and written in one go. If that fails, the
 * partial file is removed, and WriteCallerFile shows the error and drops the line.
 */
#include "session/call/caller_file.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/files/kes_file.h"
#include "foundation/process/program.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "line/modem/modem_commands.h"
#include "line/modem/modem_state.h"
#include "line/port/port.h"
#include "mail/events/event_scheduler.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

constexpr size_t kRecordSize = 1040;
constexpr uint16_t kRevision = 1;
constexpr int kOpenWaitTenths = 50;
constexpr int kAfterHangUpTenths = 20;

Bytes EncodeCallerRecord() {
  ByteWriter out(kRecordSize);
  out.U16(kRevision);
  out.U32(static_cast<uint32_t>(UnixTimeNow()));
  out.I32(g_port.ComLockedRate);
  out.I32(g_port.ComCurrentRate);
  // Ports are counted from 0 inside the program and from 1 in the record, so port 0 is written as
  // 1.
  out.U16(static_cast<uint16_t>(g_port.ComPortNumber + 1));
  out.U16(static_cast<uint16_t>(GetMinutesToNoUsersNoReq().Users));
  out.Padded(g_modem.ModemResponseLine, kMaxTextLength);
  // Turns the one-word form that FixUpCallerId makes back into text with blanks.
  out.Padded(ReplaceChar(g_loop.CallerIdText, '_', ' '), kMaxTextLength);
  return out.Take();
}

KesErrorCode WriteRecord(const std::string& name) {
  KesFile file;
  // An existing file is opened first and a new one is created only when that fails, so the error
  // returned is that of the create.
  if (!OpenSharedFile(name, kWriteDenyWrite, kOpenWaitTenths, file) && !KesFileCreate(name, kWriteDenyWrite, file)) {
    return LastKesError;
  }
  if (KesFileWriteAll(file, EncodeCallerRecord()) && KesFileClose(file)) return KesErrorCode::kNone;
  // Saved before the cleanup, whose own file calls could replace the last error.
  const KesErrorCode error = LastKesError;
  KesFileAbandon(file);
  KesDeleteFile(name);
  return error;
}

}  // namespace

bool WriteCallerFile() {
  const std::string name = SystemFile("CALLER." + std::to_string(kTaskNumber));
  const KesErrorCode error = WriteRecord(name);
  if (error == KesErrorCode::kNone) return true;
  ShowStatus(StatusMode::kActivity, "? " + FileErrorText(name, error));
  DropLine();
  DelayTenths(kAfterHangUpTenths);
  return false;
}

}  // namespace qx
