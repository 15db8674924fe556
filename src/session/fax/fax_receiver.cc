/*
 * Receives one fax over a modem line and stores it while it arrives. Old input is thrown away, DC2
 * is sent until data comes, the sender's line of text is parsed into the format, and then blocks
 * go to the file until carrier drops. The order matters, because the format supplies the
 * end-of-page pattern, the clock rate and the file header. When the tail of the stream equals that
 * pattern, the next page is asked for with DC2 again. Byte counts come from the global transfer
 * totals, which must be zero when reception starts.
 */
#include "session/fax/fax_receiver.h"

#include <array>

#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "foundation/time/now.h"
#include "line/modem/modem_state.h"
#include "line/port/port.h"
#include "line/watch/external_semaphores.h"
#include "mail/send/session_transfer.h"
#include "platform/host_path.h"
#include "session/call/hang_up.h"
#include "session/fax/fax_file.h"
#include "session/fax/fax_line.h"
#include "startup/activity_monitor.h"
#include "startup/semaphores.h"
#include "transfer/support/transfer_clock.h"
#include "transfer/support/transfer_log.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

constexpr int kQuietTenths = 20;
constexpr int kPageStartTenths = 300;
constexpr int kHeaderTenths = 100;
constexpr int kHeaderPollTenths = 2;
constexpr int kCancelCheckTenths = 100;
constexpr int kDrainTenths = 50;
constexpr size_t kBlockSize = 256;
constexpr int kBitsPerFaxByte = 8;
constexpr std::string_view kModemHangUpWords = "\r\nNO CARRIER";

// What waits when carrier goes may end with the modem's words, which are no fax data.
std::string WithoutModemWords(std::string data) {
  // Line ends behind the words are ignored in the comparison and go with them, while data without
  // the words comes back unchanged. For "ab\r\nNO CARRIER\r\n" end is 13, and erasing from 14 - 12
  // = 2 leaves "ab".
  const size_t end = data.find_last_not_of("\r\n");
  if (end != std::string::npos && std::string_view(data).substr(0, end + 1).ends_with(kModemHangUpWords)) {
    data.erase(end + 1 - kModemHangUpWords.size());
  }
  return data;
}

// True when data has come and carrier is still there.
bool AskForPage(FaxLine line) {
  const Deadline limit = SetDeadline(kPageStartTenths);
  const uint8_t ask = ascii::kDc2;
  while (line->Carrier() && !line.DataWaiting() && !DeadlinePassed(limit)) {
    // Without room now, the next second asks again.
    line->Offer(std::span(&ask, 1));
    // The whole second, so that carrier is known to be gone before the modem's last words are taken for a page.
    DelayTenths(kTenthsPerSecond);
  }
  // DC2 bytes still queued must not go out once the sender has begun its page.
  line->PurgeOutput();
  return line->Carrier() && line.DataWaiting();
}

std::string ReadFaxLine(FaxLine line) {
  std::string text;
  std::optional<uint8_t> byte;
  // A second of silence ends the line as CR or LF does. Control characters and text beyond
  // kMaxTextLength are read but dropped, so the rest of a long line cannot be taken for page data.
  while ((byte = line.ReadByte(kTenthsPerSecond)) && byte != ascii::kCr && byte != ascii::kLf) {
    if (*byte >= ' ' && text.size() < kMaxTextLength) text += static_cast<char>(*byte);
  }
  if (byte == ascii::kCr) {
    const Deadline limit = SetDeadline(kTenthsPerSecond);
    while (!line.DataWaiting() && !DeadlinePassed(limit)) line->WaitForInput();
    // Only a line feed belongs to the line end; another byte is already page data and stays
    // waiting.
    if (line.PeekByte() == ascii::kLf) line->Consume(1);
  }
  return TrimTrailing(text);
}

void HangUp(FaxLine line) {
  line->PurgeOutput();
  line->PurgeInput();
  if (line->Carrier()) line->HangUp();
  line->PurgeInput();
}

class FaxReceiver {
 public:
  FaxReceiver(const FaxWindow& window, Connection& line) : window_(window), line_(line) {}

  std::optional<ReceivedFax> Run() {
    if (!Start() || !ReadHeaderLine()) return std::nullopt;
    if (!file_.CreateFaxFile()) {
      window_.Message("? " + FileErrorText(file_.Path()));
    } else if (ReceivePages() && Finish()) {
      return ReceivedFax{.Path = file_.Path(), .Format = format_, .Pages = pages_};
    }
    window_.Message("? " + FileErrorText(file_.Path(), KesErrorCode::kWriteError));
    HangUp(line_);
    return std::nullopt;
  }

 private:
  bool Start() {
    // Input must fall silent for two seconds first, as AskForPage takes any waiting byte for the
    // start of the fax.
    while (line_->Carrier() && line_.ReadByte(kQuietTenths)) {
    }
    if (!line_->Carrier()) return false;
    if (AskForPage(line_)) return true;
    window_.Message("? Unable to initiate fax transmission");
    return false;
  }

  bool ReadHeaderLine() {
    const Deadline limit = SetDeadline(kHeaderTenths);
    // Skips to the slash before the text. A read that times out also differs from '/', so polling
    // goes on for up to ten seconds; running out of time is no failure, and whatever follows is
    // parsed.
    while (line_->Carrier() && !DeadlinePassed(limit) && line_.ReadByte(kHeaderPollTenths) != '/') {
    }
    const std::string line = ReadFaxLine(line_);
    if (!line_->Carrier()) return false;

    format_ = FaxFormat::Parse(line);
    g_port.ComCurrentRate = format_.Rate;
    if (!Contains(g_modem.ModemResponseLine, '/')) g_modem.ModemResponseLine += '/' + std::to_string(format_.Rate);
    g_call.Remote.Location = CutText(format_.StationId, SystemIdentity::kMaxLocation);
    window_.ShowSender(format_.StationId, format_.Rate);
    LogWrite("+ Fax transmission, " + format_.StationId);
    return true;
  }

  // The sender hangs up after the last page, so losing carrier is the normal end.
  bool ReceivePages() {
    window_.ShowFileName(file_.Path());
    window_.Message("Receiving fax");
    window_.ShowPage(pages_);
    ReportActivity(ActivityCode::kReceivingFax, file_.Path());
    // The pages cross the fax line synchronously, eight bits to a byte, which a clock counts for a line of more bits.
    clock_ = TransferClock(format_.Rate * kBitsPerCharacter / kBitsPerFaxByte);
    cancel_check_ = SetDeadline(kCancelCheckTenths);
    while (line_->Carrier()) {
      if (!ReceiveBlock() || FaxCancelRequested()) return false;
      if (ElapsedRefreshDue()) ShowProgress();
      RefreshAliveSemaphore();
    }
    return true;
  }

  bool ReceiveBlock() {
    std::array<uint8_t, kBlockSize> buffer{};
    const ByteSpan block = ByteSpan(buffer).first(line_.ReadBlock(buffer));
    if (block.empty()) {
      line_->WaitForInput();
      return true;
    }
    return Keep(block);
  }

  bool Keep(ByteSpan block) {
    if (!file_.Append(block)) return false;
    CountBytesReceived(SessionWindowTransfer(), std::ssize(block));

    const std::string_view end_of_page = format_.EndOfPage();
    // The tail is carried over from block to block, so a pattern split between two reads is still
    // found: with six bytes of pattern, four may end one block and two begin the next. It is
    // compared once per block, so the pattern counts only when nothing follows it in that block.
    last_bytes_ += AsText(block);
    if (last_bytes_.size() > end_of_page.size()) last_bytes_.erase(0, last_bytes_.size() - end_of_page.size());
    return last_bytes_ != end_of_page || EndPage();
  }

  bool EndPage() {
    if (!file_.Flush()) return false;
    // An empty tail records that the page ended properly; Finish warns when anything is left in
    // it.
    last_bytes_.clear();
    ShowProgress();
    window_.Message("Waiting (30s) for start of next page");
    // Carrier without data is a failure here, while lost carrier is the normal end of the fax.
    if (AskForPage(line_)) {
      window_.ShowPage(++pages_);
      window_.Message("Done waiting for page");
    } else if (line_->Carrier()) {
      window_.Message("? Unable to initiate transfer of next page");
      return false;
    } else {
      return KeepCutPage();
    }
    return true;
  }

  // Carrier went while the next page was beginning: what did arrive of it is part of the fax.
  bool KeepCutPage() {
    std::string waiting;
    std::array<uint8_t, kBlockSize> buffer{};
    for (size_t count; (count = line_.ReadAvailable(buffer)) > 0;) waiting += AsText(ByteSpan(buffer).first(count));
    // The words can straddle two reads, so they are removed only after everything has been joined.
    waiting = WithoutModemWords(std::move(waiting));
    if (waiting.empty()) return true;
    window_.ShowPage(++pages_);
    // Keep may find the pattern and come back here through EndPage; with carrier gone and the
    // input drained, that pass normally ends at the empty test above.
    return Keep(AsBytes(waiting));
  }

  bool FaxCancelRequested() {
    if (CallAbortCheckKeepingLine() && g_call.OperatorAbort) {
      window_.Message("? Transfer aborted from keyboard; " + HostPath(file_.Path()) + ", " +
                      std::to_string(BytesSoFar()) + "b");
      return true;
    }
    if (!DeadlinePassed(cancel_check_)) return false;
    cancel_check_ = SetDeadline(kCancelCheckTenths);
    return CheckCancelSessionSemaphore({.Log = StatusMode::kLogOnly});
  }

  bool Finish() {
    std::array<uint8_t, kBlockSize> rest{};
    for (const Deadline limit = SetDeadline(kDrainTenths); !DeadlinePassed(limit) && line_.ReadAvailable(rest) > 0;) {
    }
    // The header holds the page count, which is final only now.
    if (!file_.Finish(format_.EncodeFileHeader(pages_))) return false;
    line_->PurgeInput();
    if (!last_bytes_.empty()) {
      window_.Message("! " + HostPath(file_.Path()) + ": Page " + std::to_string(pages_) +
                      " ends without its end-of-page pattern");
    }
    window_.Message(RcvdLogText(file_.Path(), clock_.TransferRateText(BytesSoFar())));
    return true;
  }

  static int64_t BytesSoFar() { return g_transfer_totals.SessionBytesReceived; }

  void ShowProgress() const {
    window_.ShowProgress(BytesSoFar(), clock_.Cps(BytesSoFar()));
    window_.ShowSessionTime();
  }

  const FaxWindow& window_;
  FaxLine line_;
  FaxFormat format_;
  FaxFile file_;
  int pages_ = 1;
  std::string last_bytes_;
  TransferClock clock_;
  Deadline cancel_check_;
};

}  // namespace

std::optional<ReceivedFax> ReceiveFaxPages(const FaxWindow& window, Connection& line) {
  return FaxReceiver(window, line).Run();
}

}  // namespace qx
