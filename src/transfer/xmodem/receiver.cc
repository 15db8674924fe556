/*
 * Receives one file of a batch per call, or learns that the batch is over. XmodemFamilyReceive
 * clears the line; ReceiveNext then asks for a block through AwaitSender, falls back on a Modem7
 * name where the session allows it, and hands the file to ReceiveOneFile. A failure past the
 * semaphore check is wound up in one place, by ConcludeBrokenLine. The batch loop makes a fresh
 * TransferLine for each file.
 */
#include "foundation/process/program.h"
#include "foundation/text/ascii.h"
#include "transfer/support/transfer_log.h"
#include "transfer/support/transfer_state.h"
#include "transfer/xmodem/file_receiver.h"
#include "transfer/xmodem/line_rules.h"
#include "transfer/xmodem/modem7.h"
#include "transfer/xmodem/wire.h"
#include "transfer/xmodem/xmodem.h"

namespace qx {
namespace {

constexpr int kQuietTenths = 5;
constexpr int kDrainTenths = 200;
constexpr int kRepeatTenths = 20;
constexpr int kShortStartTenths = 100;
constexpr int kMoreTimeTenths = 200;
constexpr int kStartTenths = 600;

enum class SenderStart : uint8_t { kBlock, kEndOfBatch, kNone };

// Asks with "C" until the sender answers. The first byte of a block stays unread.
SenderStart AwaitSender(TransferLine& line, int wait_tenths) {
  // NUL bytes push `wait` back, but `limit` stays put. With a wait of 100, a NUL at 90 extends it
  // to 290, yet no number of NULs starts another round after 600.
  const Deadline limit = SetDeadline(kStartTenths);
  Deadline wait = SetDeadline(wait_tenths);
  // Already due, so the first request goes out at once.
  Deadline repeat = SetDeadline(0);
  while (!line.Broken() && !DeadlinePassed(wait) && !DeadlinePassed(limit)) {
    if (DeadlinePassed(repeat)) {
      line.Write(kCrcRequest);
      LogSyncWithSender(line.Session());
      repeat = SetDeadline(kRepeatTenths);
    }
    if (!line.AwaitInput(repeat)) continue;
    const uint8_t byte = line->Peek().front();
    if (byte == ascii::kSoh || byte == ascii::kSyn) return SenderStart::kBlock;
    line->Consume(1);
    if (byte == ascii::kEot || byte == ascii::kSub) return SenderStart::kEndOfBatch;
    if (byte == ascii::kEnq) line.Write(ascii::kEtb);
    if (byte == ascii::kNul) {
      LogRemoteWantsTime(line.Session());
      wait = SetDeadline(kMoreTimeTenths);
    }
  }
  return SenderStart::kNone;
}

ReceiveOutcome ReceiveNext(const TransferContext& context, const XmodemReceiveOptions& options, TransferLine& line) {
  const bool fts1 = context.Type == SessionType::kFts1;
  SenderStart start = AwaitSender(line, fts1 || g_program.TerminalModeActive ? kShortStartTenths : kStartTenths);

  std::optional<std::string> name;
  if (start == SenderStart::kNone) {
    // The sender may answer nothing to "C" because it wants to give a Modem7 name first. An empty
    // name is its end of batch and joins the path of EOT and SUB below.
    if (fts1 || (g_program.TerminalModeActive && options.Variant == XmodemVariant::kTelink))
      name = ReceiveModem7Name(line);
    if (!name) {
      line.Session().LogLine("? Unable to retrieve filename");
      return ReceiveOutcome::kFailed;
    }
    if (name->empty()) start = SenderStart::kEndOfBatch;
    ShowXmodemProtocol(line.Session(), TransferProtocolLetter::kTelink);
  }
  if (start == SenderStart::kEndOfBatch) {
    LogSessionCompleted(line.Session());
    return ReceiveOutcome::kBatchDone;
  }

  g_transfer.ReceiveCleanEnd = false;
  if (ReceiveOneFile(context, options, line, name)) return ReceiveOutcome::kFile;
  g_transfer.FileCutOff = true;
  return ReceiveOutcome::kFailed;
}

}  // namespace

ReceiveOutcome XmodemFamilyReceive(const TransferContext& context, const XmodemReceiveOptions& options) {
  g_transfer.ReceiveCleanEnd = true;
  TransferLine line(context);
  BeginXmodemCall(line.Session());
  if (line.CancelledBySemaphore()) return ReceiveOutcome::kFailed;

  // Leftover input must go first: AwaitSender would take a stale SOH for a block and a stale EOT
  // for the end of the batch.
  line->PurgeInput();
  line.DropUntilQuiet(kQuietTenths, SetDeadline(kDrainTenths));
  const ReceiveOutcome outcome = ReceiveNext(context, options, line);
  if (outcome == ReceiveOutcome::kFailed) ConcludeBrokenLine(line, line.File(), HangUp::kYes);
  return outcome;
}

bool XmodemFamilyReceiveBatch(const TransferContext& context, XmodemVariant variant) {
  while (true) {
    const ReceiveOutcome outcome = XmodemFamilyReceive(context, {.Variant = variant});
    // Only a received file leads to another round. Plain Xmodem has no end of batch, so its one
    // file ends the loop and still counts as success.
    if (outcome != ReceiveOutcome::kFile || variant == XmodemVariant::kXmodem)
      return outcome != ReceiveOutcome::kFailed;
  }
}

}  // namespace qx
