#include "session/handshake/md5_challenge.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "foundation/process/program.h"
#include "foundation/text/checksums.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/date_time.h"
#include "foundation/time/now.h"
#include "session/handshake/handshake_line.h"
#include "startup/config/options.h"

namespace qx {
namespace {

constexpr std::string_view kSequenceName = "EMSI_MD5";
constexpr size_t kMaxChallengeLength = 80;
constexpr int kSequenceTenths = 50;
constexpr int kHundredthsPerSecond = 100;
// What an FTS-1 caller takes for the receiver's two requests for its first block, so that it starts before this side
// has seen its sync. What stands around the sequence ("**" before it; a CR, a LF or "**" behind it) holds no C.
constexpr std::string_view kXmodemRequests = "CC";

// The stamp of the last challenge made, in hundredths of a second: no two calls may get the same challenge.
int64_t g_last_stamp = 0;

std::string ChallengeOfStamp(int64_t stamp) {
  const DateTimeRec time = UnixToDateTime(stamp / kHundredthsPerSecond);
  const int hundredths = static_cast<int>(stamp % kHundredthsPerSecond);
  std::string text = ZeroPadded(time.Year, 4);
  for (const int part : {time.Month, time.Day, time.Hour, time.Min, time.Sec, hundredths}) text += ZeroPadded(part, 2);
  return "<00." + text + "-" + std::string(kProductId) + ">";
}

std::string ChallengeSequence(std::string_view challenge, EmsiEnding ending) {
  const std::string length = WordToHex(static_cast<uint16_t>(challenge.size()));
  return EmsiFrame(std::string(kSequenceName) + length + std::string(challenge), ending);
}

// Reads on until `sequence` has `size` characters. False, with the reason reported, when they do not come.
bool ReadSequence(Connection& line, std::string& sequence, size_t size, ConnectProgressWindow* window) {
  const Deadline limit = SetDeadline(kSequenceTenths);
  while (sequence.size() < size) {
    const std::optional<uint8_t> byte = ReadBefore(line, limit, window);
    if (!byte) {
      if (line.Carrier()) ReportHandshake(window, "? Timeout waiting for MD5 sequence data");
      return false;
    }
    const char c = WithoutParity(*byte);
    if (c == '*') {
      ReportHandshake(window, "? Received * in MD5 sequence received, ignored");
      return false;
    }
    if (kControlChars.Has(c)) {
      ReportHandshake(window, "? Invalid data in MD5 sequence received (" + ByteToHex(c) + "), ignored");
      return false;
    }
    sequence += c;
  }
  return true;
}

}  // namespace

std::string MakeMd5Challenge() {
  if (g_options.NoEmsiMd5) return {};
  const ClockSnapshot now = SnapshotNow();
  // Later than the last one, for two calls within a hundredth or a clock that stands still.
  int64_t stamp = std::max(DateTimeToUnix(now) * kHundredthsPerSecond + now.Hundredths, g_last_stamp + 1);
  // The challenge goes out before the caller's protocol is known; any later hundredth is as good a one.
  while (Contains(ChallengeSequence(ChallengeOfStamp(stamp), EmsiEnding::kNone), kXmodemRequests)) ++stamp;
  g_last_stamp = stamp;
  return ChallengeOfStamp(stamp);
}

std::string Md5Response(std::string_view challenge, std::string_view password) {
  // Only a to z: both sides must hash the same bytes, whatever their code pages.
  return "<" + Md5HexDigest(AsBytes(std::string(challenge) + UpperCaseAscii(password))) + ">";
}

void SendMd5Challenge(Connection& line, std::string_view challenge, EmsiEnding ending) {
  if (!challenge.empty()) WriteToLine(line, ChallengeSequence(challenge, ending));
}

bool BeginsMd5Challenge(std::string_view collected) {
  return !g_options.NoEmsiMd5 && collected.size() >= kEmsiSequenceLength + kEmsiCrcDigits &&
         collected.starts_with(kSequenceName);
}

std::string ReceiveMd5Challenge(Connection& line, std::string_view collected, ConnectProgressWindow* window) {
  const size_t length = HexToWord(collected.substr(kSequenceName.size()));
  if (length == 0 || length > kMaxChallengeLength) {
    ReportHandshake(window, "? Remote MD5 sequence exceeds 80 characters, ignored");
    return {};
  }
  std::string sequence(collected);
  if (!ReadSequence(line, sequence, kEmsiSequenceLength + length + kEmsiCrcDigits, window)) return {};

  if (!EndsInEmsiCrc(sequence)) {
    ReportHandshake(window, "? CRC error in MD5 sequence, ignored");
    return {};
  }
  return sequence.substr(kEmsiSequenceLength, length);
}

}  // namespace qx
