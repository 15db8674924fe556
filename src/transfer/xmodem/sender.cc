/*
 * Sends one file per XmodemFamilySend call and closes the batch with XmodemFamilyEndBatch. The
 * receiver speaks first: AwaitStart waits for its request, AgreeOnPlan turns that character into a
 * header form or a check, and only then does SendFile open the file and pass it to SendBlocks. A
 * kFailed result after the semaphore check ends in ConcludeBrokenLine; other outcomes go back to
 * the caller as they are.
 */
#include <string>

#include "foundation/files/paths.h"
#include "foundation/process/program.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "transfer/support/outgoing_file.h"
#include "transfer/support/transfer_log.h"
#include "transfer/xmodem/block_sender.h"
#include "transfer/xmodem/line_rules.h"
#include "transfer/xmodem/modem7.h"
#include "transfer/xmodem/wire.h"
#include "transfer/xmodem/xmodem.h"

namespace qx {
namespace {

constexpr int kStartTenths = 200;
constexpr int kEndOfBatchTenths = 100;

bool IsRequest(std::optional<uint8_t> byte) { return byte && (*byte == ascii::kNak || *byte == kCrcRequest); }

TransferLine SenderLine(const TransferContext& context) {
  return TransferLine(context, g_program.TerminalModeActive ? TransferLine::KeyboardLock::kIgnored
                                                            : TransferLine::KeyboardLock::kObeyed);
}

HangUp HangUpForKey(const TransferLine& line) { return line.AbortedWithAltX() ? HangUp::kYes : HangUp::kNo; }

// The character with which the receiver asks for the file.
std::optional<uint8_t> AwaitStart(TransferLine& line, XmodemVariant variant) {
  // With this set, a NAK does not count as a start, and the loop reads on until "C" comes or the
  // deadline passes. So AgreeOnPlan cannot fall back to a Telink header when the operator chose
  // SEAlink in terminal mode.
  const bool crc_only = g_program.TerminalModeActive && variant == XmodemVariant::kSeaLink;
  const Deadline deadline = SetDeadline(kStartTenths);
  while (const std::optional<uint8_t> byte = ReadAnsweringEnq(line, deadline)) {
    if (line.Broken()) break;
    if (!IsRequest(byte)) {
      line.ReadIfWaiting();  // the block number behind a late answer must not pass for a request
    } else if (byte == kCrcRequest || !crc_only) {
      return byte;
    }
  }
  if (!line.Broken()) LogCannotInitiate(line.Session());
  return std::nullopt;
}

std::optional<SendPlan> AgreeOnPlan(const TransferContext& context, TransferLine& line, std::string_view name,
                                    XmodemVariant variant) {
  const std::optional<uint8_t> start = AwaitStart(line, variant);
  if (!start) return std::nullopt;
  // Plain Xmodem has no header, so the start character itself settles the check. The plans with a
  // header leave the check open.
  if (variant == XmodemVariant::kXmodem) return SendPlan{std::nullopt, SettleCheck(line.Session(), *start)};

  const bool overdrive =
      (!g_program.TerminalModeActive || variant == XmodemVariant::kSeaLink) && LineSuitsOverdrive(line);
  if (start == kCrcRequest) return SendPlan{HeaderForm::kSeaLink, std::nullopt, overdrive};

  // Only a NAK gets this far. The Modem7 name goes out ahead of the Telink header, except in a
  // kDietIfna session outside terminal mode.
  const bool with_name = g_program.TerminalModeActive || context.Type != SessionType::kDietIfna;
  if (with_name && !SendModem7Name(line, FileNamePart(name))) return std::nullopt;
  ShowXmodemProtocol(line.Session(), TransferProtocolLetter::kTelink);
  return SendPlan{HeaderForm::kTelink, std::nullopt, overdrive};
}

SendOutcome SendFile(const TransferContext& context, TransferLine& line, std::string_view path,
                     const std::string& send_as, XmodemVariant variant) {
  const std::optional<SendPlan> plan = AgreeOnPlan(context, line, send_as, variant);
  if (!plan) return SendOutcome::kFailed;

  OutgoingFile file(line.Session());
  // An outcome here means that no blocks will be sent. With kCannotOpen the receiver has already
  // asked for the file, so the transfer is aborted instead of leaving it to wait.
  if (const std::optional<SendOutcome> outcome = file.Open(path)) {
    if (outcome == SendOutcome::kCannotOpen) AbortXmodem(line, HangUp::kYes);
    return *outcome;
  }
  return SendBlocks(line, file, send_as, *plan);
}

}  // namespace

SendOutcome XmodemFamilySend(const TransferContext& context, std::string_view path, std::string_view send_as,
                             XmodemVariant variant) {
  TransferLine line = SenderLine(context);
  BeginXmodemCall(line.Session());
  if (line.CancelledBySemaphore()) return SendOutcome::kFailed;

  line.NoteFile(path);
  // A name from the caller goes out unchanged; the file's own loses its path and turns to upper
  // case.
  const std::string name = send_as.empty() ? UpperCaseStr(StripPathFromName(path)) : std::string(send_as);
  const SendOutcome outcome = SendFile(context, line, path, name, variant);
  if (outcome == SendOutcome::kFailed) ConcludeBrokenLine(line, FileNamePart(path), HangUpForKey(line));
  return outcome;
}

bool XmodemFamilyEndBatch(const TransferContext& context) {
  TransferLine line = SenderLine(context);
  BeginXmodemCall(line.Session());
  LogSessionCompleted(line.Session());
  const Deadline deadline = SetDeadline(kEndOfBatchTenths);
  std::optional<uint8_t> byte;
  while (!IsRequest(byte) && !line.Broken() && !DeadlinePassed(deadline)) byte = line.Read(deadline);

  // Comes before the carrier check, so an operator's abort returns false even when the carrier has
  // gone as well.
  if (line.Aborted()) {
    AbortXmodem(line, HangUpForKey(line));
    return false;
  }
  if (!line->Carrier()) {
    line.Session().LogLine("? Carrier lost");
    return true;
  }
  // A missing request is only logged: the EOT goes out anyway and the batch counts as ended.
  if (!IsRequest(byte)) line.Session().LogLine("% No NAK for final EOT!");
  line.Write(ascii::kEot);
  return true;
}

}  // namespace qx
