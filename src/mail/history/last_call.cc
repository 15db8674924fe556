#include "mail/history/last_call.h"

#include <algorithm>

#include "foundation/files/file_ops.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/process/program.h"
#include "foundation/status/display_settings.h"
#include "foundation/status/main_screen.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"
#include "mail/history/history_file.h"
#include "startup/config/directories.h"
#include "toolkit/window.h"

namespace qx {
namespace {

struct LastCallRecord {
  static constexpr int64_t kSize = 84;
  static constexpr size_t kMaxSystemName = 30;
  static constexpr size_t kMaxLocation = 40;

  Bytes Encode() const {
    ByteWriter out;
    out.Counted(SystemName, kMaxSystemName);
    out.Counted(Location, kMaxLocation);
    Address.Encode(out);
    out.U32(static_cast<uint32_t>(Time));
    return out.Take();
  }
  static LastCallRecord Decode(ByteSpan bytes) {
    ByteReader in(bytes);
    return {in.Counted(kMaxSystemName), in.Counted(kMaxLocation), NetAddress::Decode(in), in.U32()};
  }

  std::string SystemName;  // empty: there has been no such call
  std::string Location;
  NetAddress Address;
  UnixTime Time = 0;
};

constexpr int64_t kStatisticsOffset = 2 * LastCallRecord::kSize;
constexpr size_t kStatisticsSize = 56;
constexpr size_t kLockFieldOffset = kLastCallFileSize - kLockFieldSize;

constexpr int kLabelColumn = 3;
constexpr int kTextColumn = 9;
constexpr int kEndColumn = 58;  // the first behind the right-hand texts
constexpr size_t kMaxShownLocation = 33;

int64_t OffsetOf(CallDirection direction) { return direction == CallDirection::kInbound ? 0 : LastCallRecord::kSize; }

void EncodeDay(const DayStatistics& day, ByteWriter& out) {
  for (const uint16_t count : {day.InboundMailCalls, day.OutboundMailCalls, day.NonMailCalls, day.FilesReceived,
                               day.FilesSent, day.CompletedSessions, day.FailedSessions, day.FileRequests}) {
    out.U16(count);
  }
  for (const uint32_t value : {day.Date, day.BytesReceived, day.BytesSent}) out.U32(value);
}

DayStatistics DecodeDay(ByteReader& in) {
  return {in.U16(), in.U16(), in.U16(), in.U16(), in.U16(), in.U16(), in.U16(), in.U16(), in.U32(), in.U32(), in.U32()};
}

void ShowLastCall(CallDirection direction, const LastCallRecord& call) {
  if (g_program.TerminalModeActive) return;
  const bool inbound = direction == CallDirection::kInbound;
  const Rect box = LastCallsBox();
  const int row = inbound ? box.Top : box.Top + 2;
  const std::string address = call.Address == NetAddress{} ? "n/a" : AddressToText(call.Address);
  const int address_column = kEndColumn - static_cast<int>(address.size());
  const std::string location = CutText(call.Location, kMaxShownLocation);
  const Attribute text = ColourOf(MainColour::kText);
  const Attribute word = ColourOf(MainColour::kWord);
  Window::DrawBehindAll([&] {
    ClearArea(Rect::OfSize(box.Left, row, box.Width(), 2), text);
    WriteText(kLabelColumn, row, inbound ? "From: " : "  To: ", text);
    WriteText(kTextColumn, row, CutText(call.SystemName, address_column - kTextColumn - 1), word);
    WriteText(address_column, row, address, word);
    WriteText(kTextColumn, row + 1, DateTimeTextOf(UnixToPacked(call.Time)), text);
    WriteText(kEndColumn - static_cast<int>(location.size()), row + 1, location, text);
  });
}

// Writes a part of the file. Records in front of it that are missing or torn become empty ones.
void StorePart(int64_t offset, ByteSpan part) {
  HistoryFile file(SystemFile(kLastCallFileName));
  const std::optional<int64_t> size = file.OpenOrCreate(kUpdateDenyAll) ? file.Size() : std::nullopt;
  if (!size) return;
  const int64_t start = std::min(offset, *size - *size % LastCallRecord::kSize);
  Bytes bytes(offset - start);
  bytes.insert(bytes.end(), part.begin(), part.end());
  if (!(file.WriteAt(start, bytes) && file.Close()) && *size == 0) file.Delete();
}

// The file may end after any of its parts.
void LoadParts() {
  const std::string name = SystemFile(kLastCallFileName);
  const int64_t size = KesGetFileSize(name).value_or(0);
  HistoryFile file(name);
  if (size == 0 || !file.Open(kReadDenyWrite)) return;
  for (const CallDirection direction : {CallDirection::kInbound, CallDirection::kOutbound}) {
    Bytes bytes(LastCallRecord::kSize);
    if (size <= OffsetOf(direction) || !file.ReadAt(OffsetOf(direction), bytes)) return;
    const LastCallRecord call = LastCallRecord::Decode(bytes);
    if (!call.SystemName.empty()) ShowLastCall(direction, call);
  }
  Bytes bytes(kStatisticsSize);
  if (size <= kStatisticsOffset || !file.ReadAt(kStatisticsOffset, bytes)) return;
  ByteReader in(bytes);
  g_statistics = {DecodeDay(in), DecodeDay(in)};
}

}  // namespace

void WriteLastCallRecord(CallDirection direction, std::string_view system_name, std::string_view location,
                         const NetAddress& address) {
  const LastCallRecord call{
      CutText(system_name.empty() ? kUnlistedSystemName : system_name, LastCallRecord::kMaxSystemName),
      std::string(location), address, UnixTimeNow()};
  StorePart(OffsetOf(direction), call.Encode());
  ShowLastCall(direction, call);
}

void LoadLastCallInfo() {
  g_statistics = {};
  LoadParts();
  if (g_statistics.Today.Date == 0) g_statistics.Today.Date = PackDateTime(SnapshotNow());
}

void SaveCallStatistics() {
  ByteWriter out(kLockFieldOffset - kStatisticsOffset);
  EncodeDay(g_statistics.Today, out);
  EncodeDay(g_statistics.PreviousDay, out);
  RollCallStatistics();
  StorePart(kStatisticsOffset, out.View());
}

void RollCallStatistics() {
  const PackedDateTime date = g_statistics.Today.Date;
  if (date == 0 || DaysAgo(UnpackDateTime(date)) == 0) return;
  g_statistics.PreviousDay = std::exchange(g_statistics.Today, {.Date = PackDateTime(SnapshotNow())});
}

}  // namespace qx
