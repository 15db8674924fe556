#include "mail/history/mail_history.h"

#include <algorithm>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/files/paths.h"
#include "foundation/process/program.h"
#include "foundation/status/event_state.h"
#include "foundation/status/file_error.h"
#include "foundation/status/status_line.h"
#include "foundation/time/now.h"
#include "mail/history/history_file.h"
#include "platform/host_path.h"
#include "startup/activity_monitor.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/system_setup.h"
#include "startup/exit.h"

namespace qx {
namespace {

constexpr int64_t kRecordSize = MailHistoryRecord::kSize;
constexpr size_t kMaxSystemName = 30;
constexpr size_t kMaxLocation = 36;
constexpr uint8_t kDoneForEvent = 0x01;
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2500;

using RecordBytes = std::array<uint8_t, MailHistoryRecord::kSize>;

RecordBytes BytesOf(const MailHistoryRecord& record) {
  RecordBytes bytes{};
  record.Encode(bytes);
  return bytes;
}

RecordBytes HeaderOf(const DateTimeRec& time) { return BytesOf({.Time = time, .Address = g_system.MainAddress()}); }

bool TooOld(const MailHistoryRecord& record) { return DaysAgo(record.Time) > g_mailer.HistoryDays; }

bool StartHistory(HistoryFile& file, const std::string& name) {
  if (!file.WriteAt(0, HeaderOf(SnapshotNow())) || !file.Flush()) {
    file.Delete();
    return false;
  }
  if (!g_program.TerminalModeActive) ShowStatus(StatusMode::kActivity, "+ Created new " + HostPath(name));
  return true;
}

// Returns whether the file is due to be packed.
bool AppendRecord(const std::string& name, const MailHistoryRecord& record) {
  HistoryFile file(name);
  const std::optional<int64_t> size = file.OpenOrCreate(kUpdateDenyWrite) ? file.Size() : std::nullopt;
  if (!size) return false;
  RecordBytes bytes = HeaderOf(record.Time);
  if (!(*size < kRecordSize ? StartHistory(file, name) : file.ReadAt(0, bytes))) return false;
  // Behind a record that a crash has torn, all later ones would be out of step.
  const int64_t end = std::max(*size - *size % kRecordSize, kRecordSize);
  const MailHistoryRecord header = MailHistoryRecord::Decode(bytes);
  return file.WriteAt(end, BytesOf(record)) && file.Close() && (!header.Valid() || TooOld(header));
}

struct PackedHistory {
  Bytes Records;
  std::optional<DateTimeRec> FirstTime;
  int InvalidCount = 0;
};

PackedHistory KeepRecentRecords(ByteSpan records) {
  PackedHistory packed;
  for (; std::ssize(records) >= kRecordSize; records = records.subspan(kRecordSize)) {
    const auto bytes = records.first<MailHistoryRecord::kSize>();
    const MailHistoryRecord record = MailHistoryRecord::Decode(bytes);
    if (!record.Valid()) {
      ++packed.InvalidCount;
    } else if (!TooOld(record)) {
      packed.Records.insert(packed.Records.end(), bytes.begin(), bytes.end());
      if (!packed.FirstTime) packed.FirstTime = record.Time;
    }
  }
  return packed;
}

void PackFile(const std::string& name) {
  if (KesGetFileSize(name).value_or(0) == 0) return;
  HistoryFile file(name);
  const std::optional<int64_t> size = file.Open(kUpdateDenyWrite) ? file.Size() : std::nullopt;
  if (!size) return;
  Bytes records(std::max<int64_t>(*size - kRecordSize, 0));
  if (!file.ReadAt(kRecordSize, records)) return;
  if (*size % kRecordSize != 0) {
    Fail(KesErrorCode::kReadError);
    file.Report("Unable to read");
  }
  // The file is cut only once all that is kept has been written; and the old header calls for another pack until then.
  const PackedHistory packed = KeepRecentRecords(records);
  const bool done = file.WriteAt(kRecordSize, packed.Records) && file.Flush() &&
                    file.CutAt(kRecordSize + std::ssize(packed.Records)) &&
                    file.WriteAt(0, HeaderOf(packed.FirstTime.value_or(SnapshotNow()))) && file.Close();
  if (done && packed.InvalidCount > 0) {
    ShowStatus(StatusMode::kActivity, "? " + FileNamePart(HostPath(name)) + ": " + std::to_string(packed.InvalidCount) +
                                          " invalid record(s) removed");
  }
}

// The event is taken to have begun at the latest moment with its start time.
bool InCurrentEvent(const DateTimeRec& time) {
  const int start = g_events.Record.StartHour * kMinutesPerHour + g_events.Record.StartMinute;
  const bool began_yesterday = start > SnapshotNow().MinuteOfDay();
  const bool after_start = time.MinuteOfDay() >= start;
  const int days_ago = DaysAgo(time);
  return (days_ago == 0 && (after_start || began_yesterday)) || (days_ago == 1 && after_start && began_yesterday);
}

[[noreturn]] void ExitOnHistory(const std::string& name) {
  ShowFileError(name);
  ExitWithReason(ExitReason::kExternalError);
}

}  // namespace

void MailHistoryRecord::Encode(std::span<uint8_t, kSize> bytes) const {
  ByteWriter out;
  for (const int part : {Time.Year, Time.Month, Time.Day, Time.Hour, Time.Min, Time.Sec}) out.U16(part);
  Address.Encode(out);
  out.Counted(SystemName, kMaxSystemName);
  out.Counted(Location, kMaxLocation);
  out.U16(DoneForEvent ? kDoneForEvent : 0);
  out.U16(Seconds);
  out.U32(BytesReceived);
  out.U32(BytesSent);
  out.U16(Cost);
  std::ranges::copy(out.View(), bytes.begin());
}

MailHistoryRecord MailHistoryRecord::Decode(std::span<const uint8_t, kSize> bytes) {
  ByteReader in(bytes);
  return {.Time = {in.U16(), in.U16(), in.U16(), in.U16(), in.U16(), in.U16()},
          .Address = NetAddress::Decode(in),
          .SystemName = in.Counted(kMaxSystemName),
          .Location = in.Counted(kMaxLocation),
          .DoneForEvent = (in.U16() & kDoneForEvent) != 0,
          .Seconds = in.U16(),
          .BytesReceived = in.U32(),
          .BytesSent = in.U32(),
          .Cost = in.U16()};
}

bool MailHistoryRecord::Valid() const {
  return Time.Year >= kFirstYear && Time.Year <= kLastYear && Time.Month >= 1 && Time.Month <= 12 && Time.Day >= 1 &&
         Time.Day <= 31 && Time.Hour < 24 && Time.Min < kMinutesPerHour && Time.Sec < kSecondsPerMinute;
}

std::string MailHistoryFileName(CallDirection direction) {
  return SystemFile(direction == CallDirection::kInbound ? "INBOUND.HIS" : "OUTBOUND.HIS");
}

void AppendMailHistory(CallDirection direction, MailHistoryRecord record) {
  if (g_mailer.HistoryDays == 0) return;
  record.Time = SnapshotNow();
  if (record.SystemName == kUnlistedSystemName) record.SystemName += " (" + AddressToText(record.Address) + ")";
  if (AppendRecord(MailHistoryFileName(direction), record) && !g_program.TerminalModeActive) PackMailHistory();
}

void PackMailHistory() {
  if (g_mailer.HistoryDays == 0) return;
  ReportActivity(ActivityCode::kPackingHistory);
  ShowStatus(StatusMode::kActivityOnly, "  Packing inbound mail history");
  PackFile(MailHistoryFileName(CallDirection::kInbound));
  ShowStatus(StatusMode::kActivityOnly, "  Packing outbound mail history");
  PackFile(MailHistoryFileName(CallDirection::kOutbound));
  ReportActivity(ActivityCode::kIdle);
}

CalledThisEvent CalledThisEvent::Load() {
  CalledThisEvent called;
  const std::string name = MailHistoryFileName(CallDirection::kOutbound);
  if (g_mailer.HistoryDays == 0 || KesGetFileSize(name).value_or(0) < 2 * kRecordSize) return called;
  KesFile file;
  if (!OpenSharedFile(name, kReadDenyWrite, kHistoryWaitTenths, file)) {
    if (LastKesError == KesErrorCode::kFileNotFound) return called;
    ExitOnHistory(name);
  }
  const int64_t size = KesFileSize(file);
  if (size < 0) ExitOnHistory(name);
  for (int64_t number = size / kRecordSize - 1; number > 0; --number) {
    RecordBytes bytes{};
    if (!KesFileReadAt(file, number * kRecordSize, bytes)) ExitOnHistory(name);
    const MailHistoryRecord record = MailHistoryRecord::Decode(bytes);
    if (!record.Valid()) continue;
    if (!InCurrentEvent(record.Time)) break;
    if (record.DoneForEvent) called.addresses_.push_back(record.Address);
  }
  return called;
}

bool CalledThisEvent::Contains(const NetAddress& address) const { return std::ranges::count(addresses_, address) > 0; }

}  // namespace qx
