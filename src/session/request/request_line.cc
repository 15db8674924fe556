#include "session/request/request_line.h"

#include <charconv>
#include <vector>

#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/time_text.h"

namespace qx {
namespace {

constexpr char kPasswordMark = '!';
constexpr size_t kMaxPassword = 17;

std::optional<UpdateCondition> ParseCondition(std::string_view word) {
  const auto type = static_cast<UpdateCondition::Kind>(word.front());
  if (type != UpdateCondition::Kind::kNewer && type != UpdateCondition::Kind::kNotNewer) return std::nullopt;
  const std::optional<UnixTime> time = ParseUpdateTime(word.substr(1));
  return time ? std::optional(UpdateCondition{.Type = type, .Time = *time}) : std::nullopt;
}

}  // namespace

std::optional<UnixTime> ParseUpdateTime(std::string_view digits) {
  const char* const end = digits.data() + digits.size();
  uint32_t time = 0;
  if (std::from_chars(digits.data(), end, time).ptr != end || time == 0) return std::nullopt;
  return time;
}

FileRequest FileRequest::Parse(std::string_view line) {
  const std::vector<std::string> words = SplitWords(line, " ");
  FileRequest request;
  auto word = words.begin();
  if (word != words.end()) request.Name = UpperCaseStr(*word++);
  if (word != words.end() && word->front() == kPasswordMark) request.Password = (word++)->substr(1, kMaxPassword);
  if (word != words.end()) request.Update = ParseCondition(*word);
  return request;
}

std::string FileRequest::Line() const {
  std::string line = Name;
  if (!Password.empty()) line += std::string{' ', kPasswordMark} + Password;
  if (Update) line += std::string{' ', static_cast<char>(Update->Type)} + std::to_string(Update->Time);
  return line;
}

std::string FileRequest::LogText() const {
  const std::string name = RemoveChars(Name, kControlChars);
  if (!Update) return "% FREQ: " + name;
  const DateTimeRec time = UnixToDateTime(Update->Time);
  const char separator = g_country.TimeSeparator;
  return "% UDRQ: " + name + (Update->Type == UpdateCondition::Kind::kNewer ? " (>" : " (<=") + FormatDateText(time) +
         ", " + TrimLeading(FormatClockTime(time.Hour, time.Min, separator, /*clock_24_hours=*/true)) + separator +
         ZeroPadded(time.Sec, 2) + ")";
}

}  // namespace qx
