/*
 * Answers EMSI sequences from a host and logs the user in through the IEMSI handshake.
 * HandleEmsiSequence starts a conversation, acknowledges or announces the client, and on IRQ runs
 * IemsiHandshake, which blocks until it is done. The handshake sends the client packet, waits for
 * the server's header, reads and checks the fields, then acknowledges them and marks the session
 * active. Its steps share one overall deadline and a failed_ flag that stops further attempts.
 */
#include "terminal/login/iemsi_client.h"

#include <memory>
#include <optional>
#include <string>

#include "foundation/dialogs/message_box.h"
#include "foundation/input/keyboard.h"
#include "foundation/text/ascii.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "line/port/port.h"
#include "session/handshake/emsi_packet.h"
#include "session/handshake/emsi_sequence.h"
#include "terminal/login/chat_mode.h"
#include "terminal/login/iemsi_packets.h"
#include "terminal/state/terminal_state.h"
#include "transfer/support/connection.h"

namespace qx {
namespace {

constexpr int kAttempts = 4;
constexpr size_t kLengthDigits = 4;
constexpr size_t kCrcDigits = 8;

constexpr int kHandshakeTenths = 600;
constexpr int kReplyMs = 18000;
constexpr uint32_t kReplySpreadMs = 30;
constexpr int kProlongedReplyTenths = 200;
constexpr int kPacketTenths = 240;
constexpr uint32_t kPacketSpreadTenths = 50;
constexpr int kPacketByteTenths = 35;
constexpr int kQuietBeforeCrcTenths = 1;
constexpr int kQuietAfterAbortTenths = 5;

class IemsiHandshake {
 public:
  void Run() {
    ComPurgeInput();
    SendIemsiIci();
    window_ = OpenPopupMessage("Attempting to establish session, <Esc> to abort");
    std::optional<std::string> fields;
    for (int attempt = 0; attempt < kAttempts && !fields && MayGoOn(); ++attempt) {
      if (const std::optional<std::string> header = AwaitIsiHeader()) fields = ReadIsiFields(*header);
    }
    // The failure has already been shown and logged by whoever set the flag.
    if (failed_) return;
    if (!fields || !ComCarrier()) return Refuse("Unable to establish session");

    EmsiSendSequence(PortConnection(), "ACK");
    EmsiSendSequence(PortConnection(), "ACK");
    g_terminal.IemsiSessionActive = true;
    TakeIemsiServerFields(*fields);
    window_.reset();
    ShowBriefMessage("Session established");
  }

 private:
  bool MayGoOn() const { return !failed_ && ComCarrier() && !DeadlinePassed(deadline_); }

  void SendIemsiIci() const {
    const std::string fields = IemsiClientFields();
    // The length is four hex digits, so 300 bytes of fields give 012C. The CRC below covers this
    // header and the fields but not the leading asterisks.
    const std::string header = "EMSI_ICI" + WordToHex(static_cast<uint16_t>(fields.size()));
    ComWriteBlock("**" + header + fields);
    // The host cannot answer before it has the CRC, so nothing that arrives until then is an answer.
    DiscardUntilQuiet(kQuietBeforeCrcTenths);
    ComWriteBlock(IemsiCrcDigits(header, fields) + ascii::kCr);
  }

  void DiscardUntilQuiet(int tenths) const {
    // Ends at the first gap as long as the given time. The carrier and deadline tests stop it when
    // bytes keep coming.
    while (ComGetCharTimeout(tenths) && ComCarrier() && !DeadlinePassed(deadline_)) {
    }
    ComPurgeInput();
  }

  // "EMSI_ISI" and the digits of its length.
  std::optional<std::string> AwaitIsiHeader() {
    Deadline reply{NowMs() + kReplyMs + RandomBelow(kReplySpreadMs)};
    EmsiCollector collector;
    // The abort check takes a key from the keyboard and may set failed_, which also ends the loop
    // in Run.
    while (MayGoOn() && !DeadlinePassed(reply) && !IemsiCheckAbort()) {
      if (!ComCharReady()) {
        ComWaitForData();
        continue;
      }
      const uint8_t byte = ComGetChar();
      if (byte == ascii::kCr) collector.Clear();
      if (!collector.Add(byte)) continue;

      const std::string text = collector.Text();
      if (text.starts_with("EMSI_ISI")) return text;
      // The host did not get the packet or is asking anew, so it is sent again. The reply deadline
      // is not extended for this.
      if (text.starts_with("EMSI_NAK") || text.starts_with("EMSI_IRQ")) SendIemsiIci();
      // The host is there but needs time, so the wait becomes 20 seconds from now.
      if (text.starts_with("EMSI_ACK") || IsEmsiSequence(text, "HBT")) reply = SetDeadline(kProlongedReplyTenths);
      if (text.starts_with("EMSI_HBT")) collector.Clear();
    }
    return std::nullopt;
  }

  // None unless the whole packet has arrived undamaged.
  std::optional<std::string> ReadIsiFields(std::string_view header) {
    const std::string_view length_digits = header.substr(header.size() - kLengthDigits);
    // A header without digits also fails here: the last four characters of "EMSI_ISI" are "_ISI".
    if (!AllCharsInSet(length_digits, kHexDigits)) return std::nullopt;
    const size_t length = HexToWord(length_digits);
    if (length + kCrcDigits > kEmsiPacketSize) {
      // Refuse sets failed_, so an oversized packet ends the handshake, whereas the other empty
      // results below may lead to another attempt.
      Refuse("Error: Server packet size exceeds " + std::to_string(kEmsiPacketSize) + " bytes");
      return std::nullopt;
    }

    const Deadline packet_deadline = SetDeadline(kPacketTenths + RandomBelow(kPacketSpreadTenths));
    std::string packet;
    while (packet.size() < length + kCrcDigits) {
      if (DeadlinePassed(packet_deadline) || !ComCarrier() || IemsiCheckAbort()) return std::nullopt;
      // Two limits apply: 3.5 seconds for a single byte, and the packet deadline for a host that
      // sends slowly but steadily.
      const std::optional<uint8_t> byte = ComGetCharTimeout(kPacketByteTenths);
      if (!byte) return std::nullopt;
      packet += WithoutParity(*byte);
    }
    const std::string fields = packet.substr(0, length);
    // The received digits are put in upper case first, so a host may send its CRC in either case.
    if (UpperCaseAscii(packet.substr(length)) != IemsiCrcDigits(header, fields)) return std::nullopt;
    return fields;
  }

  bool IemsiCheckAbort() {
    // A key other than Esc is consumed here and has no effect.
    if (!KeyAvailable() || MouseAsKey(GetKey()) != Key::kEsc) return false;
    IemsiFail("Aborted from keyboard");
    // Throws away output still queued, such as the rest of a client packet, so that the abort
    // sequence does not wait behind it.
    ComHoldOutput();
    ComPurgeOutput();
    ComResumeOutput();
    EmsiSendSequence(PortConnection(), "IIR");
    DiscardUntilQuiet(kQuietAfterAbortTenths);
    ComPutChar(ascii::kCr);
    return true;
  }

  void Refuse(const std::string& reason) {
    // The host is told before the message is shown to the user.
    EmsiSendSequence(PortConnection(), "IIR");
    IemsiFail(reason);
  }

  void IemsiFail(const std::string& reason) {
    failed_ = true;
    // The progress window has to go before the brief message is shown.
    window_.reset();
    TerminalLog("? " + reason);
    ShowBriefMessage(reason);
    SetTerminalCursorShape();
  }

  // Runs from the very start, so that a host that never falls silent cannot hold the terminal.
  const Deadline deadline_ = SetDeadline(kHandshakeTenths);
  std::unique_ptr<Window> window_;
  bool failed_ = false;
};

}  // namespace

void HandleEmsiSequence(std::string_view sequence) {
  if (IsEmsiSequence(sequence, "CHT")) {
    // What is still in the ring after a hang-up asks for nothing.
    if (!ComCarrier()) return;
    EmsiSendSequence(PortConnection(), "ACK");
    TerminalLog("  Server requested conversation mode");
    ChatMode();
    TerminalLog("  Conversation mode terminated");
  } else if (IsEmsiSequence(sequence, "TCH")) {
    // No conversation is running here, so the request to end one needs an acknowledgement and
    // nothing else.
    EmsiSendSequence(PortConnection(), "ACK");
  } else if (!g_terminal.IemsiSessionActive) {
    if (IsEmsiSequence(sequence, "REQ")) EmsiSendSequence(PortConnection(), "CLI");
    if (IsEmsiSequence(sequence, "IRQ")) IemsiHandshake().Run();
  }
}

}  // namespace qx
