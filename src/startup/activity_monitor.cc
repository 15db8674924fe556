#include "startup/activity_monitor.h"

#include <algorithm>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/files/kes_file.h"
#include "foundation/process/scoped.h"
#include "foundation/text/bytes.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "startup/config/directories.h"
#include "startup/config/options.h"
#include "startup/identity.h"

namespace qx {
namespace {

constexpr std::string_view kTitle = "Tolvarend Activity Monitor Database\r\n\x1A";
constexpr uint32_t kFileMagic = 0x3A4A5A6A;
constexpr uint32_t kTasks = 256;
constexpr uint32_t kHeaderSize = 1083;
constexpr uint32_t kHeaderBytesRead = 1024;
constexpr uint32_t kSlotSize = 8;
constexpr uint32_t kRecordSize = 1024;
constexpr int64_t kFirstRecord = kHeaderSize + kTasks * kSlotSize;
constexpr int64_t kOwnSlot = kHeaderSize + kTaskNumber * kSlotSize;
constexpr int64_t kOwnRecord = kFirstRecord + kTaskNumber * kRecordSize;

constexpr uint32_t kRecordMagic = 0x3C4C5C6C;
constexpr size_t kFlagsOffset = 0x08;
constexpr size_t kStateOffset = 0x10;
constexpr size_t kCodeOffset = 0x14;
constexpr size_t kTextOffset = 0x1C;  // the session follows the text
constexpr size_t kProgramOffset = 0x3EC;
constexpr uint32_t kNoCalls = 0x01;
constexpr size_t kMaxSystemName = 64;
constexpr size_t kMaxLocation = 40;
constexpr size_t kMaxAddress = 64;

constexpr int kOpenWaitTenths = 100;
constexpr int kUpdateWaitTenths = 10;

constexpr Flags<ActivityState> kIndicators =
    ActivityState::kMailIndicator | ActivityState::kFaxIndicator | ActivityState::kUndialableIndicator;

struct Monitor {
  bool Available = false;
  uint32_t UpdateCounter = 0;
};
Monitor g_monitor;

// The header without the zeros that fill it up.
Bytes EncodeHeader() {
  ByteWriter out;
  out.Asciiz(kTitle, kTitle.size() + 1);
  for (const uint32_t value : {kFileMagic, kTasks, kSlotSize, kTasks, kRecordSize}) out.U32(value);
  return out.Take();
}

Bytes EncodeRecord(const ActivityRecord& record, Flags<ActivityState> state) {
  ByteWriter out(kRecordSize);
  out.U32(kRecordMagic);
  out.U32(static_cast<uint32_t>(UnixTimeNow()));
  out.At(kFlagsOffset).U32(record.NoCalls ? kNoCalls : 0);
  out.At(kStateOffset).U32(state.bits());
  out.At(kCodeOffset).U32(static_cast<uint32_t>(record.Code));
  out.At(kTextOffset).Counted(record.StatusText, kMaxTextLength);
  const ActivitySession& session = record.Session;
  for (const uint32_t value : {session.Kind.bits(), session.StartTime, session.FilesSent, session.BytesSent,
                               session.FilesReceived, session.BytesReceived}) {
    out.U32(value);
  }
  out.Counted(session.SystemName, kMaxSystemName);
  out.Counted(session.Location, kMaxLocation);
  out.Counted(session.Address, kMaxAddress);
  out.At(kProgramOffset).Asciiz(g_identity.Product, kRecordSize - kProgramOffset);
  return out.Take();
}

// What the task's last run left; anything without the magic is an empty record.
ActivityRecord DecodeRecord(ByteSpan bytes) {
  ByteReader in(bytes);
  if (in.U32() != kRecordMagic) return {};
  return {.Code = ActivityCode{in.At(kCodeOffset).U32()},
          .StatusText = in.At(kTextOffset).Counted(kMaxTextLength),
          .NoCalls = (ByteReader(bytes).At(kFlagsOffset).U32() & kNoCalls) != 0,
          .Session = {Flags<ActivitySessionKind>::FromBits(in.U32()), in.U32(), in.U32(), in.U32(), in.U32(), in.U32(),
                      in.Counted(kMaxSystemName), in.Counted(kMaxLocation), in.Counted(kMaxAddress)}};
}

bool CreateMonitorFile(const std::string& name) {
  KesFile file;
  // Another task may have been quicker.
  if (!KesFileCreateNew(name, kUpdateDenyAll, file)) return LastKesError == KesErrorCode::kFileExists;
  Bytes image = EncodeHeader();
  image.resize(kFirstRecord);
  if (KesFileWriteAll(file, image) && KesFileClose(file)) return true;
  const KesErrorCode error = LastKesError;
  KesFileAbandon(file);
  KesDeleteFile(name);
  return Fail(error);
}

bool OpenOrCreateMonitorFile(KesFile& file) {
  const std::string name = ActivityMonitorFileName();
  if (OpenSharedFile(name, kUpdateDenyNone, kOpenWaitTenths, file)) return true;
  return LastKesError == KesErrorCode::kFileNotFound && CreateMonitorFile(name) &&
         OpenSharedFile(name, kUpdateDenyNone, kOpenWaitTenths, file);
}

bool CheckHeader(KesFile& file) {
  Bytes header(kHeaderBytesRead);
  if (!KesFileReadExact(file, header)) return false;
  const Bytes expected = EncodeHeader();
  return std::equal(expected.begin(), expected.end(), header.begin()) || Fail(KesErrorCode::kInvalidFormat);
}

bool ReadOwnEntry(KesFile& file) {
  Bytes slot(kSlotSize);
  Bytes record(kRecordSize);
  if (!KesFileReadAt(file, kOwnSlot, slot) || KesFileSeek(file, kOwnRecord) < 0) return false;
  const int64_t count = KesFileRead(file, record);
  if (count != 0 && count != kRecordSize) return false;

  g_activity = DecodeRecord(record);
  ByteReader in(slot);
  g_monitor.UpdateCounter = in.U32();
  g_activity.State = Flags<ActivityState>::FromBits(in.U32()).Without(kIndicators | ActivityState::kClearedAtOpen);
  return true;
}

}  // namespace

void ActivityRecord::Enter(ActivityState state) {
  using enum ActivityState;
  State = State.Without(kWaiting | kRinging | kAnswering | kDialling | kInSession) | state;
}

std::string ActivityMonitorFileName() { return SystemFile("ACTMONDB.QX"); }

bool OpenActivityMonitor() {
  if (g_options.NoActMon) return true;
  KesFile file;
  g_monitor.Available = OpenOrCreateMonitorFile(file) && CheckHeader(file) && ReadOwnEntry(file);
  return g_monitor.Available;
}

bool UpdateActivityMonitor() {
  if (!g_monitor.Available) return g_options.NoActMon;
  // Callers report between a failure of their own and its log line.
  const ScopedValue keep_error(LastKesError, LastKesError);
  KesFile file;
  if (!OpenSharedFile(ActivityMonitorFileName(), kUpdateDenyNone, kUpdateWaitTenths, file)) return false;
  const Flags<ActivityState> state = g_activity.State.Without(kIndicators) | g_activity.ActivityStatusBits;
  ByteWriter slot;
  slot.U32(++g_monitor.UpdateCounter);
  slot.U32(state.bits());
  return KesFileWriteAt(file, kOwnSlot, slot.View()) &&
         KesFileWriteAt(file, kOwnRecord, EncodeRecord(g_activity, state)) && KesFileClose(file);
}

void ReportActivity(ActivityCode code, std::string_view text) {
  g_activity.Code = code;
  g_activity.StatusText = text;
  UpdateActivityMonitor();
}

OperatorActivity::OperatorActivity(ActivityCode code) : previous_state_(g_activity.State) {
  g_activity.Enter(ActivityState::kOperatorBusy);
  ReportActivity(code);
}

OperatorActivity::~OperatorActivity() {
  g_activity.State = previous_state_;
  ReportActivity(ActivityCode::kIdle);
}

}  // namespace qx
