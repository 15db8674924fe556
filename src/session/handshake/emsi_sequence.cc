#include "session/handshake/emsi_sequence.h"

#include "foundation/text/checksums.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "session/handshake/handshake_line.h"

namespace qx {
namespace {

constexpr size_t kMaxCollected = 200;

std::string CrcDigits(std::string_view text) { return WordToHex(Crc16Of(AsBytes(text))); }

}  // namespace

std::string EmsiFrame(std::string_view body, EmsiEnding ending) {
  return "**" + std::string(body) + CrcDigits(body) + (ending == EmsiEnding::kCarriageReturn ? "\r" : "");
}

bool EndsInEmsiCrc(std::string_view text) {
  return text.size() >= kEmsiCrcDigits &&
         EndsWithIgnoreCase(text, CrcDigits(text.substr(0, text.size() - kEmsiCrcDigits)));
}

size_t EmsiSendSequence(Connection& line, std::string_view type, EmsiEnding ending) {
  return WriteToLine(line, EmsiFrame("EMSI_" + std::string(type), ending));
}

bool EmsiCheckSequence(std::string_view sequence) {
  return sequence.size() == kEmsiSequenceLength && EndsInEmsiCrc(UpperCaseAscii(sequence));
}

bool IsEmsiSequence(std::string_view text, std::string_view type) {
  return StartsWithIgnoreCase(text, "EMSI_" + std::string(type)) && EmsiCheckSequence(text);
}

bool EmsiCollector::Add(uint8_t byte) {
  if (byte == '*' || text_.size() > kMaxCollected) {
    Clear();
    return false;
  }
  const char c = WithoutParity(byte);
  if (kControlChars.Has(c)) return false;
  text_ += c;
  return text_.size() == kEmsiSequenceLength;
}

}  // namespace qx
