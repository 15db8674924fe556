/*
 * Holds the steps shared by sender and receiver: showing the protocol, judging the line, answering
 * ENQ and ending a call that went wrong. ConcludeBrokenLine() sorts out why the line broke and
 * leaves the cancelling to AbortXmodem().
 */
#include "transfer/xmodem/line_rules.h"

#include "foundation/text/ascii.h"
#include "startup/config/options.h"
#include "startup/semaphores.h"
#include "transfer/support/transfer_log.h"
#include "transfer/xmodem/wire.h"

namespace qx {
namespace {

constexpr int kFastestWithoutOverdrive = 2400;
constexpr int kAbortLength = 10;

}  // namespace

void BeginXmodemCall(TransferSession& session) {
  session.Reset();
  ShowXmodemProtocol(session, TransferProtocolLetter::kXmodem);
  TouchAliveSemaphore();
}

void ShowXmodemProtocol(TransferSession& session, TransferProtocolLetter letter) {
  session.SetProtocol(letter);
  session.SetBlockSize(kBlockSize);
  session.Draw();
}

bool LineSuitsOverdrive(TransferLine& line) {
  // Exactly 2400 is not enough by itself; such a line needs error correction.
  return !g_options.NoSlo && (line->BitRate() > kFastestWithoutOverdrive || line->HasErrorCorrection());
}

std::optional<uint8_t> ReadAnsweringEnq(TransferLine& line, Deadline deadline) {
  while (!DeadlinePassed(deadline)) {
    const std::optional<uint8_t> byte = line.Read(deadline);
    // A read that brought nothing also differs from ENQ, so it ends the wait at once.
    if (byte != ascii::kEnq) return byte;
    line.Write(ascii::kEtb);
  }
  return std::nullopt;
}

void AbortXmodem(TransferLine& line, HangUp hang_up) {
  line->PurgeInput();
  // Blocks still queued would otherwise go out ahead of the CANs.
  line->PurgeOutput();
  for (int i = 0; i < kAbortLength && line->Carrier(); ++i) {
    line.Write(ascii::kCan);
    line.Session().Refresh();
    DelayTenths(1);
  }
  line->PurgeInput();
  if (hang_up == HangUp::kYes) line.HangUp();
}

void ConcludeBrokenLine(TransferLine& line, std::string_view file, HangUp on_operator_abort) {
  // The order matters: a line already hung up needs nothing more, and a lost carrier is logged
  // only if neither an abort nor a stall explains the break.
  if (line.HungUp()) return;
  if (line.Aborted()) {
    AbortXmodem(line, on_operator_abort);
  } else if (line.Stalled()) {
    AbortXmodem(line, HangUp::kYes);
  } else if (!line->Carrier()) {
    LogCarrierLost(line.Session(), file);
  }
}

}  // namespace qx
