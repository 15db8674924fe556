#include "console/history/history_report.h"

#include <string_view>
#include <utility>

#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"

namespace qx {
namespace {

constexpr int kWidth = 78;
constexpr int kDateWidth = 8;
constexpr int kEndAndTaskWidth = 21;
constexpr int kSystemWidth = 24;
constexpr int kKilobytesWidth = 7;
constexpr int kCostWidth = 5;
constexpr int kExactBytesWidth = 11;
constexpr int kTotalLabelWidth = 30;

std::string Grouped(int64_t number, int width = 0) {
  return LongToGroupedStr(number, width, g_country.ThousandsSeparator);
}

std::string MomentText(const DateTimeRec& time, std::string_view between) {
  return PadLeft(FormatDateText(time), kDateWidth) + std::string(between) + FormatClockTime(time.Hour, time.Min);
}

std::string KilobytesColumn(uint32_t bytes) {
  return bytes == 0 ? CharString(' ', kKilobytesWidth) + "- " : Grouped(RoundedKb(bytes), kKilobytesWidth) + "k ";
}

std::string SystemColumn(const MailHistoryRecord& record) {
  const bool has_address = record.Address.Net != 0;
  return PadRight(
      has_address ? AddressToText(record.Address) : TrimBlanks(CutText(record.SystemName, kSystemWidth - 1)),
      kSystemWidth);
}

std::pair<uint32_t, uint32_t> ByteCounts(const MailHistoryRecord& record, CallDirection direction) {
  if (direction == CallDirection::kInbound) return {record.BytesReceived, record.BytesSent};
  return {record.BytesSent, record.BytesReceived};
}

std::string TotalTimeText(int64_t seconds) {
  const int64_t days = seconds / kSecondsPerDay;
  return (days > 0 ? std::to_string(days) + " day(s) " : "") +
         std::to_string(seconds % kSecondsPerDay / kSecondsPerHour) + "h " +
         std::to_string(seconds % kSecondsPerHour / kSecondsPerMinute) + "m " +
         std::to_string(seconds % kSecondsPerMinute) + "s";
}

std::string TotalBytesText(int64_t bytes) {
  return Grouped(bytes / kBytesPerKb) + " Kb - " + Grouped(bytes) + " bytes";
}

std::string TotalsText(const HistoryReport& report) {
  const auto sum = [&](auto field) {
    int64_t total = 0;
    for (const MailHistoryRecord& record : report.Records) total += record.*field;
    return total;
  };
  const auto line = [](std::string_view label, const std::string& value) {
    return PadLeft(label, kTotalLabelWidth) + ' ' + value + "\r\n";
  };
  const bool inbound = report.Direction == CallDirection::kInbound;
  return "    Total:\r\n\r\n" +
         line("Entries:", Grouped(std::ssize(report.Records)) + (report.Partial ? " (partial)" : "")) +
         line("First:", MomentText(report.Records.front().Time, ", ")) +
         line("Last:", MomentText(report.Records.back().Time, ", ")) +
         line("Cost:", inbound ? "n/a" : std::to_string(sum(&MailHistoryRecord::Cost))) +
         line("Time:", TotalTimeText(sum(&MailHistoryRecord::Seconds))) +
         line("Sent:", TotalBytesText(sum(&MailHistoryRecord::BytesSent))) +
         line("Rcvd:", TotalBytesText(sum(&MailHistoryRecord::BytesReceived)));
}

}  // namespace

std::string HistoryReport::Title() const {
  return Direction == CallDirection::kInbound ? "Inbound Mail History" : "Outbound Mail History";
}

std::string HistoryReport::Heading() const {
  const std::string bytes = Direction == CallDirection::kInbound ? "Rcvd     Sent" : "Sent     Rcvd";
  return "End            Task  System                      " + bytes + "   Cost     Time";
}

std::string HistoryReport::Line(const MailHistoryRecord& record) const {
  const auto [first, second] = ByteCounts(record, Direction);
  const std::string cost = Direction == CallDirection::kInbound ? "-" : std::to_string(record.Cost);
  return PadRight(MomentText(record.Time, " "), kEndAndTaskWidth) + SystemColumn(record) + KilobytesColumn(first) +
         KilobytesColumn(second) + ' ' + PadLeft(cost, kCostWidth) + ' ' +
         FormatDuration(record.Seconds, DurationForm::kCompact);
}

std::string HistoryReport::Detail(const MailHistoryRecord& record) const {
  const auto [first, second] = ByteCounts(record, Direction);
  return Grouped(first, kExactBytesWidth) + " /" + Grouped(second, kExactBytesWidth) + "  " + record.SystemName +
         (record.Location.empty() ? "" : ", " + record.Location);
}

std::string HistoryReport::Text() const {
  const std::string rule = CharString('-', kWidth) + "\r\n";
  std::string text = rule + CentreText(MomentText(SnapshotNow(), ", ") + " - " + Title(), kWidth) + "\r\n" + rule +
                     Heading() + "\r\n" + rule;
  for (const MailHistoryRecord& record : Records) text += Line(record) + "\r\n";
  return text + rule + TotalsText(*this) + rule;
}

}  // namespace qx
