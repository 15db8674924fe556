#include "session/handshake/md5_challenge.h"

#include <optional>

#include "foundation/process/program.h"
#include "foundation/text/checksums.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "session/handshake/handshake_line.h"
#include "startup/config/options.h"

namespace qx {
namespace {

constexpr std::string_view kSequenceName = "EMSI_MD5";
constexpr size_t kMaxChallengeLength = 80;
constexpr int kSequenceTenths = 50;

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
  std::string stamp = ZeroPadded(now.Year, 4);
  for (const int part : {now.Month, now.Day, now.Hour, now.Min, now.Sec, now.Hundredths}) stamp += ZeroPadded(part, 2);
  return "<00." + stamp + "-" + std::string(kProductId) + ">";
}

std::string Md5Response(std::string_view challenge, std::string_view password) {
  // Only a to z: both sides must hash the same bytes, whatever their code pages.
  return "<" + Md5HexDigest(AsBytes(std::string(challenge) + UpperCaseAscii(password))) + ">";
}

void SendMd5Challenge(Connection& line, std::string_view challenge, EmsiEnding ending) {
  if (challenge.empty()) return;
  const std::string length = WordToHex(static_cast<uint16_t>(challenge.size()));
  WriteToLine(line, EmsiFrame(std::string(kSequenceName) + length + std::string(challenge), ending));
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
