/*
 * Sends files to a Zmodem receiver and ends the batch, one operation for each call. The entry
 * functions at the end build a BatchSender for a single SendFile or EndBatch, so between calls
 * only the caller's receiver capabilities and the global transfer state carry over. Both
 * operations go through Begin, which on an initiating call waits for ZRINIT. SendFile then offers
 * the name, lets DataSender stream from the position the receiver asks for, and turns the final
 * header into an outcome.
 */
#include <algorithm>
#include <array>
#include <string>

#include "foundation/files/paths.h"
#include "foundation/text/bytes.h"
#include "foundation/text/strings.h"
#include "startup/config/options.h"
#include "startup/semaphores.h"
#include "transfer/support/file_progress.h"
#include "transfer/support/outgoing_file.h"
#include "transfer/support/transfer_log.h"
#include "transfer/support/transfer_state.h"
#include "transfer/zmodem/data_sender.h"
#include "transfer/zmodem/file_information.h"
#include "transfer/zmodem/zmodem.h"

namespace qx {
namespace {

// Waits are in tenths of a second: 600 gives the output a full minute to drain.
constexpr int kDrainTenths = 600;
constexpr int kQuietTenths = 30;
constexpr int kInitiateTries = 10;
constexpr int kFileTries = 15;
constexpr int kFinishTenths = 200;
constexpr int kAfterFinishTenths = 3;

FrameCheck CheckOf(const ZmodemReceiverCapabilities& receiver) {
  return receiver.Crc32 ? FrameCheck::kCrc32 : FrameCheck::kCrc16;
}

class BatchSender {
 public:
  BatchSender(const TransferContext& context, ZmodemReceiverCapabilities& receiver, ZmodemSendOptions options)
      : options_(options), receiver_(receiver), link_(context), file_(link_.Session()) {
    if (options.LargeFrames && context.Protocol != SessionProtocol::kZmodem && !g_options.EzMod) {
      link_.Sizes = FrameSizes(link_.Line->BitRate(), link_.Line->HasErrorCorrection());
    }
  }

  SendOutcome SendFile(std::string_view path, std::string_view send_as) {
    link_.Line.NoteFile(path);
    if (!Begin()) return SendOutcome::kFailed;
    if (const std::optional<SendOutcome> outcome = file_.Open(path)) return *outcome;

    const std::string name = send_as.empty() ? LowerCaseStr(FileNamePart(path)) : std::string(send_as);
    const FrameHeader answer = OfferFile(name);
    // kError means that the offers ran out or the line broke. The cancel goes out here because
    // Conclude sends one only for an aborted or stalled line.
    if (answer.Type == Frame::kError) link_.Writer.CancelTransfer();
    const SendOutcome outcome = answer.Type == Frame::kRPos ? SendFrom(answer.Position(), name) : Conclude(answer.Type);
    // A skipped file comes back as kSent too, so it does not count as cut off.
    if (outcome != SendOutcome::kSent) g_transfer.FileCutOff = true;
    return outcome;
  }

  bool EndBatch() {
    if (!Begin()) return false;
    LogSessionCompleted(link_.Session());
    const Deadline deadline = SetDeadline(kFinishTenths);
    // ZFIN is repeated until the receiver answers with its own, refuses, the line breaks or 20
    // seconds pass. The result is true in each case: it says that Begin succeeded.
    while (!DeadlinePassed(deadline)) {
      link_.Writer.SendBinHeader(Frame::kFin);
      const Frame answer = link_.Reader.GetHeader().Type;
      if (answer == Frame::kFin) {
        link_.Line.Write(std::array{kOverAndOut, kOverAndOut});
        DelayTenths(kAfterFinishTenths);
        break;
      }
      if (answer == Frame::kLineBroken || IsRefusal(answer)) break;
    }
    return true;
  }

 private:
  bool Begin() {
    link_.Session().Reset();
    link_.Session().Draw();
    link_.Line.AwaitOutputEmpty(SetDeadline(kDrainTenths));
    if (!link_.Line->Carrier() || link_.Line.CancelledBySemaphore()) return false;
    g_transfer.RemoteAbortedTransfer = false;

    if (options_.Initiate && !AwaitReceiver()) {
      link_.Writer.CancelTransfer();
      return false;
    }
    // On an initiating call AwaitReceiver has filled receiver_ by now; on later ones the caller's
    // values serve. Setting the check earlier would use stale capabilities.
    link_.Writer.SetCheck(CheckOf(receiver_));
    link_.Window = receiver_.BufferSize;
    if (link_.Sizes.ApplyReceiverBufferSize(receiver_.BufferSize) && options_.Initiate) {
      LogTransferDetail(link_.Session(),
                        "Receiver requested maximum frame size of " + std::to_string(link_.Sizes.Maximum()) + " bytes");
    }
    TouchAliveSemaphore();
    return true;
  }

  bool AwaitReceiver() {
    // A mailer that takes large frames starts to receive unasked.
    if (!options_.LargeFrames) link_.Writer.SendHexHeader(Frame::kRqInit);
    // Reads ten headers at most. A challenge is answered by echoing its value in a ZACK and uses
    // up a try; a header not handled here brings a fresh ZRQINIT.
    for (int i = 0; i < kInitiateTries; ++i) {
      const FrameHeader header = link_.Reader.GetHeader();
      if (header.Type == Frame::kRInit) {
        // Writes through the reference into the caller's struct, which is how later calls of the
        // batch know the receiver.
        receiver_ = {.Crc32 = header.HasFlag(kCanCrc32), .BufferSize = header.BufferSize()};
        return true;
      }
      if (header.Type == Frame::kLineBroken || header.Type == Frame::kCan) break;
      if (header.Type == Frame::kChallenge) {
        link_.Writer.SendHexHeader(Frame::kAck, header.Value);
      } else {
        LogSyncWithReceiver(link_.Session());
        link_.Writer.SendHexHeader(Frame::kRqInit);
      }
    }
    return false;
  }

  // Returns ZRPOS, ZSKIP, a refusal or kError.
  FrameHeader OfferFile(const std::string& name) {
    const std::string information = EncodeFileInformation({name, file_.Size(), file_.Time()});
    for (int i = 0; i < kFileTries; ++i) {
      link_.Writer.SendBinHeader(Frame::kFile, FrameHeader::WithFlags(options_.TextMode ? kConvertNewlines : 0));
      link_.Writer.SendData(AsBytes(information), FrameEnd::kCrcW);

      // A ZRINIT may have crossed our ZFILE; answering it would offer the file twice.
      FrameHeader answer = link_.Reader.GetHeader();
      while (answer.Type == Frame::kRInit || answer.Type == Frame::kAck) answer = link_.Reader.GetHeader();
      // Each offer that arrived is turned down in its turn, and a second ZSKIP would pass for the next file's.
      if (answer.Type == Frame::kSkip && i > 0) link_.Line.DropUntilQuiet(kQuietTenths, SetDeadline(kDrainTenths));
      if (answer.Type == Frame::kRPos || answer.Type == Frame::kSkip || IsRefusal(answer.Type)) return answer;
      if (answer.Type == Frame::kLineBroken) break;
    }
    return {Frame::kError};
  }

  SendOutcome SendFrom(int64_t start, std::string_view name) {
    if (!file_.Seek(start)) return SendOutcome::kFailed;
    file_.Show(name);
    link_.Session().SetProtocol(ProtocolLetter(CheckOf(receiver_)));
    // A position equal to the size means that the receiver holds the file. For 5,000 bytes, a
    // start of 5000 still runs the DataSender but ends as a skip; 2000 resumes, and a full run
    // counts 3,000 bytes. An empty file starts at 0 and is sent as usual.
    const bool receiver_has_file = start != 0 && start == file_.Size();
    if (start != 0) {
      if (!receiver_has_file) LogResuming(link_.Session(), start, file_.Path());
      link_.Line->PurgeOutput();
      link_.Line.Write(ascii::kXon);
    }
    LogSendingFile(link_.Session(), file_.Path());

    FileProgress progress(link_.Session(), file_.Size(), start, link_.Line->BitRate());
    DataSender data(link_, file_, progress);
    const Frame answer = data.Run();
    // A final position below start counts as 0, not as a negative amount. The count is taken
    // before the outcome is looked at, so a broken transfer adds its bytes too.
    const int64_t bytes = std::max<int64_t>(data.Position() - start, 0);
    CountBytesSent(link_.Session(), bytes);
    // A read error outranks whatever header the receiver sent. After it, ZRINIT is the one answer
    // that can mean the file was taken.
    if (data.ReadFailed()) return SendOutcome::kReadError;
    if (answer != Frame::kRInit) return Conclude(answer);
    if (receiver_has_file) return Conclude(Frame::kSkip);
    file_.ReportSent(name, bytes, progress.Finish(data.Position()));
    return SendOutcome::kSent;
  }

  // For a file that the receiver did not take to its end.
  SendOutcome Conclude(Frame answer) {
    if (answer == Frame::kSkip) {
      LogReceiverSkip(link_.Session(), file_.Path());
      return SendOutcome::kSent;
    }
    if (IsRefusal(answer)) {
      g_transfer.RemoteAbortedTransfer = answer != Frame::kCan;
      LogAbortedByRemote(link_.Session());
    } else if (link_.Line.Aborted() || link_.Line.Stalled()) {
      link_.Writer.CancelTransfer();
    }
    return SendOutcome::kFailed;
  }

  ZmodemSendOptions options_;
  ZmodemReceiverCapabilities& receiver_;
  // Must stay ahead of file_: members are built in the order of declaration, and file_ takes its
  // session from link_.
  SenderLink link_;
  OutgoingFile file_;
};

}  // namespace

SendOutcome ZmodemSend(const TransferContext& context, ZmodemReceiverCapabilities& receiver, std::string_view path,
                       std::string_view send_as, ZmodemSendOptions options) {
  return BatchSender(context, receiver, options).SendFile(path, send_as);
}

bool ZmodemEndBatch(const TransferContext& context, ZmodemReceiverCapabilities& receiver, ZmodemSendOptions options) {
  return BatchSender(context, receiver, options).EndBatch();
}

}  // namespace qx
