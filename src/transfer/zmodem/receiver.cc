/*
 * Receives a batch of files. BatchReceiver offers ZRINIT until a file is announced, finds a place
 * for it or turns it down, and hands an accepted one to a DataReceiver, which asks for the data
 * and handles headers until the file is complete, refused or failed. Both work through one
 * ReceiverLink, so the attention string read between files serves during the data. Requests,
 * acknowledgements and the test of incoming headers all use the position of the file itself. After
 * a received or skipped file the next is awaited; any other end leads to the cancel sequence.
 */
#include <string>

#include "foundation/files/paths.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/text/strings.h"
#include "platform/host_path.h"
#include "startup/semaphores.h"
#include "transfer/naming/received_names.h"
#include "transfer/support/file_progress.h"
#include "transfer/support/incoming_file.h"
#include "transfer/support/transfer_log.h"
#include "transfer/support/transfer_state.h"
#include "transfer/zmodem/file_information.h"
#include "transfer/zmodem/frame_reader.h"
#include "transfer/zmodem/frame_writer.h"
#include "transfer/zmodem/zmodem.h"

namespace qx {
namespace {

// The flags fill the top byte only. The low 16 bits, where a sender looks for a buffer size, stay
// 0, which lets it stream.
constexpr uint32_t kOurCapabilities = FrameHeader::WithFlags(kCanFullDuplex | kCanOverlapIo | kCanCrc32);
constexpr size_t kMaxAttentionSize = 32;
constexpr uint32_t kAttentionAccepted = 1;

constexpr int kStartTenths = 600;
constexpr int kMaxStartPeriods = 15;
constexpr int kPauseTenths = 5;
constexpr int kMaxRetries = 20;
constexpr int kQuietTenths = 10;
constexpr int kRefusalDrainTenths = 200;
constexpr int kFinishTries = 4;

// How a file ended, which also decides about the batch: after the first two values the next file
// is awaited, after the other two the batch is over.
enum class FileEnd : uint8_t {
  kReceived,
  kSkipped,
  kDiskFailed,  // another call would fare no better
  kLineFailed,
};

// The two directions of the line, and the string that makes the sender listen.
struct ReceiverLink {
  explicit ReceiverLink(const TransferContext& context)
      : Line(context), Reader(Line), Writer(Line, context.RealEscape) {}

  TransferSession& Session() { return Line.Session(); }

  // Whatever waits in the input was sent before the remote can have seen this header.
  void Answer(Frame type, int64_t position = 0) {
    Line->PurgeInput();
    Writer.SendHexHeader(type, static_cast<uint32_t>(position));
  }

  // Has to stay first: members are built in this order, and the constructors of Reader and Writer
  // take a reference to Line.
  TransferLine Line;
  FrameReader Reader;
  FrameWriter Writer;
  std::string Attention;
};

// The data of one file, from the first ZRPOS to ZEOF. Its rate counts from the arrival of its ZFILE at `announced_ms`.
class DataReceiver {
 public:
  DataReceiver(ReceiverLink& link, IncomingFile& file, int64_t size, int64_t announced_ms)
      : link_(link),
        file_(file),
        progress_(link.Session(), size, file.Position(), link.Line->BitRate(), announced_ms) {}

  FileEnd Run() {
    // The sender waits for a position after its ZFILE, so the request has to go out before any
    // header can be expected.
    AskForData();
    while (true) {
      if (const std::optional<FileEnd> end = HandleHeader(link_.Reader.GetHeader())) return *end;
    }
  }

 private:
  // None means that the next header should be read. Data and the end of a file are accepted only
  // at the position the file has reached, so that no gap or overlap gets in.
  std::optional<FileEnd> HandleHeader(const FrameHeader& header) {
    const bool in_place = header.Position() == file_.Position();
    switch (header.Type) {
      case Frame::kData:
        if (in_place) return ReceiveFrame();
        ShowRetry("Bad pos: " + std::to_string(file_.Position()) + "/" + std::to_string(header.Position()));
        // The sender may be streaming from the wrong place without listening, so the attention
        // string goes ahead of the new request.
        return Retry(link_.Attention);
      case Frame::kEof:
        if (in_place) return Complete();
        // Such a ZEOF may have been on its way before our last ZRPOS arrived. It costs no retry,
        // and the next header decides.
        link_.Session().LogLine("Nonsense end of file received, ignored");
        return std::nullopt;
      case Frame::kFile:  // the sender has missed our ZRPOS
        // Takes the repeated file information off the line; its content is already known.
        link_.Reader.ReceiveData();
        AskForData();
        return std::nullopt;
      case Frame::kSkip:
        return RefuseFile();
      case Frame::kNak:
        return HandleFailure(Frame::kTimeout);
      case Frame::kError:
        // A bad header gets a plain new request. A bad subpacket comes through HandleFailure and
        // has the attention string sent first, as the sender is then in the middle of its data.
        return Retry();
      default:
        return HandleFailure(header.Type);
    }
  }

  std::optional<FileEnd> ReceiveFrame() {
    while (true) {
      const Subpacket subpacket = link_.Reader.ReceiveData();
      // Data of a failed subpacket is not written, so the file still stands behind the last good
      // byte, and a retry asks for the data from there.
      if (!subpacket.End) return HandleFailure(subpacket.Failure);
      if (errors_ > 0) link_.Session().LogLine("Receiving data");
      errors_ = 0;

      if (!file_.Write(subpacket.Data)) return FileEnd::kDiskFailed;
      ShowProgress(subpacket.Data.size());
      link_.Line.PollTransferKeys();
      if (link_.Line.Aborted()) return FileEnd::kLineFailed;

      const FrameEnd end = *subpacket.End;
      if (end == FrameEnd::kCrcQ || end == FrameEnd::kCrcW) {
        // Sent after the write, so it covers bytes the file has already taken. Answer would be
        // wrong here: after kCrcQ the sender goes on, and the purge would throw its next data
        // away.
        link_.Writer.SendHexHeader(Frame::kAck, static_cast<uint32_t>(file_.Position()));
      }
      if (end == FrameEnd::kCrcE || end == FrameEnd::kCrcW) return std::nullopt;
    }
  }

  std::optional<FileEnd> HandleFailure(Frame failure) {
    switch (failure) {
      case Frame::kError:
        return Retry(link_.Attention);
      case Frame::kTimeout:
        ShowRetry("Timeout at " + std::to_string(file_.Position()));
        return Retry();
      case Frame::kCan:
      case Frame::kFErr:
      case Frame::kAbort:
        LogAbortedByRemote(link_.Session());
        return FileEnd::kLineFailed;
      // Besides a broken line, this takes in headers that have no place within a file, such as
      // ZFIN or ZRQINIT.
      default:
        return FileEnd::kLineFailed;
    }
  }

  std::optional<FileEnd> Retry(std::string_view attention = {}) {
    // Twenty failures in a row are each answered with a new request, the next one ends the file. A
    // good subpacket starts the count afresh.
    if (++errors_ > kMaxRetries) return FileEnd::kLineFailed;
    // With an empty string, the default, this sends nothing.
    link_.Writer.SendAttention(attention);
    AskForData();
    return std::nullopt;
  }

  void AskForData() {
    link_.Reader.SetPosition(file_.Position());
    link_.Answer(Frame::kRPos, file_.Position());
  }

  FileEnd Complete() {
    const std::string text = RcvdLogText(file_.Path(), progress_.Finish(file_.Position()));
    // Nothing is reported as received until Commit has succeeded. The ZEOF gets no answer here;
    // the ZRINIT of the next AwaitFile is the answer.
    if (!file_.Commit()) return FileEnd::kDiskFailed;
    link_.Session().StatusText(text);
    link_.Session().LogLine(text);
    CommitLog();
    return FileEnd::kReceived;
  }

  FileEnd RefuseFile() {
    LogSkipFile(link_.Session(), file_.Path());
    file_.Discard();
    link_.Answer(Frame::kSkip);
    // The sender may have a good deal of data under way before it sees the ZSKIP. This is dropped
    // until the line has been quiet for a second, for at most 20 seconds, or the next hunt would
    // have to wade through it.
    link_.Line.DropUntilQuiet(kQuietTenths, SetDeadline(kRefusalDrainTenths));
    return FileEnd::kSkipped;
  }

  void ShowRetry(std::string_view text) const {
    // Callers show the text before Retry raises errors_, hence the 1.
    link_.Session().LogLine(std::string(text) + ", retry " + std::to_string(errors_ + 1));
  }

  void ShowProgress(size_t subpacket_size) {
    link_.Session().SetBlockSize(static_cast<int>(subpacket_size));
    progress_.Advance(file_.Position());
    link_.Reader.SetPosition(file_.Position());
    link_.Line.NotePosition(file_.Position());
  }

  ReceiverLink& link_;
  IncomingFile& file_;
  FileProgress progress_;
  int errors_ = 0;  // since the last good subpacket
};

// Runs the whole batch, one file at a time: AwaitFile leaves the announcement in announced_, and
// ReceiveFile works from it before the next one can overwrite it.
class BatchReceiver {
 public:
  BatchReceiver(const TransferContext& context, KeepAliveWait keep_alive)
      : context_(context), keep_alive_(keep_alive), link_(context) {}

  bool Run() {
    // True until a ZFILE arrives, then false until ZFIN or a disk failure. A line lost anywhere
    // between leaves it false.
    g_transfer.ReceiveCleanEnd = true;
    link_.Session().Reset();
    link_.Session().Draw();
    link_.Line->PurgeOutput();
    link_.Line->PurgeInput();
    TouchAliveSemaphore();

    Frame next = AwaitFile();
    while (next == Frame::kFile && ReceiveFile()) next = AwaitFile();
    // A failed ReceiveFile leaves `next` at kFile, so it ends in the cancel sequence just as a
    // failed wait does.
    if (next == Frame::kFin) return true;
    link_.Writer.CancelTransfer();
    return false;
  }

 private:
  // What is known about the sender while it is offered ZRINIT. A period lasts a minute, and only a
  // sender that asks for more time gets another, up to 15 in all.
  struct StartWait {
    Deadline Period = SetDeadline(kStartTenths);
    bool AnyKeepAlive = false;
    bool MoreTimeAsked = false;  // in this period
  };

  // Offers ZRINIT until the sender announces a file (kFile) or ends the batch (kFin). To the sender, ZRINIT also
  // acknowledges the file before.
  Frame AwaitFile() {
    link_.Line.NoteFile("");
    StartWait wait;
    for (int period = 0; period < kMaxStartPeriods; ++period) {
      while (!DeadlinePassed(wait.Period)) {
        if (!wait.MoreTimeAsked) LogSyncWithSender(link_.Session());
        link_.Writer.SendHexHeader(Frame::kRInit, kOurCapabilities);
        if (const std::optional<Frame> answer = ReadAnswerToRInit(wait)) return *answer;
      }
      if (!wait.MoreTimeAsked) {
        LogCannotInitiate(link_.Session());
        break;
      }
      // Sets a new deadline and forgets the request for time, but keeps AnyKeepAlive: the first
      // period needs two NULs to be extended, later ones need a single one.
      wait = {.AnyKeepAlive = true};
    }
    return Frame::kError;
  }

  // None when ZRINIT should be repeated.
  std::optional<Frame> ReadAnswerToRInit(StartWait& wait) {
    while (!DeadlinePassed(wait.Period)) {
      switch (link_.Reader.GetHeader(keep_alive_).Type) {
        case Frame::kFile:
          announced_ms_ = NowMs();
          if (ReadFileInformation()) return Frame::kFile;
          // The NAK has already asked for the ZFILE again, so the loop reads on without a new
          // ZRINIT.
          break;
        case Frame::kFin:
          AckSenderFinish();
          return Frame::kFin;
        case Frame::kSInit:
          ReadAttentionString();
          break;
        case Frame::kKeepAlive:
          TakeKeepAlive(wait);
          break;
        case Frame::kTimeout:
          DelayTenths(kPauseTenths);
          return std::nullopt;
        case Frame::kRqInit:
          // The sender is asking for a ZRINIT, so it is repeated without a pause.
          return std::nullopt;
        case Frame::kLineBroken:
        case Frame::kCan:
          return Frame::kError;
        default:
          break;
      }
    }
    return std::nullopt;
  }

  // A single NUL may be noise.
  void TakeKeepAlive(StartWait& wait) {
    if (wait.AnyKeepAlive) {
      LogRemoteWantsTime(link_.Session());
      DelayTenths(kPauseTenths);
      wait.MoreTimeAsked = true;
    }
    wait.AnyKeepAlive = true;
  }

  bool ReadFileInformation() {
    g_transfer.ReceiveCleanEnd = false;
    const Subpacket subpacket = link_.Reader.ReceiveData();
    // Only the ending after which the sender waits for an answer will do. A subpacket that failed
    // has no End, and that compares unequal too.
    if (subpacket.End != FrameEnd::kCrcW) {
      LogWrite("% Invalid ZFILE header receieved from remote, sent NAK");
      link_.Writer.SendHexHeader(Frame::kNak, kOurCapabilities);
      return false;
    }
    announced_ = DecodeFileInformation(subpacket.Data);
    LogReceivingFile(link_.Session());
    return true;
  }

  void ReadAttentionString() {
    const Subpacket subpacket = link_.Reader.ReceiveData(kMaxAttentionSize);
    // Cleared before the test, so that a spoilt ZSINIT does not leave an earlier string in use.
    link_.Attention.clear();
    if (subpacket.End != FrameEnd::kCrcW) {
      link_.Writer.SendHexHeader(Frame::kNak, kOurCapabilities);
      return;
    }
    link_.Attention = AsciizToStr(subpacket.Data);
    link_.Writer.SendHexHeader(Frame::kAck, kAttentionAccepted);
  }

  // The sender answers our ZFIN with "OO".
  void AckSenderFinish() {
    LogSessionCompleted(link_.Session());
    g_transfer.ReceiveCleanEnd = true;
    link_.Line->PurgeInput();
    for (int i = 0; i < kFinishTries; ++i) {
      link_.Writer.SendHexHeader(Frame::kFin);
      const std::optional<uint8_t> answer = link_.Line.Read(SetDeadline(kQuietTenths));
      // Takes the second "O", waiting a tenth of a second at most.
      if (answer == kOverAndOut) link_.Line.Read(SetDeadline(1));
      // Silence for a second counts as the end, too, since the sender may have left after our
      // ZFIN. Any other byte has ZFIN sent again, four times in all at most.
      if (!answer || answer == kOverAndOut || link_.Line.Broken()) return;
    }
  }

  // False ends the batch.
  bool ReceiveFile() {
    if (!g_program.TerminalModeActive) link_.Session().NoteNotReceiving();
    if (link_.Line.CancelledBySemaphore()) return false;

    const FileEnd end = PlaceAndReceiveFile();
    if (end == FileEnd::kDiskFailed) g_transfer.ReceiveCleanEnd = true;
    if (end == FileEnd::kReceived || end == FileEnd::kSkipped) return true;
    g_transfer.FileCutOff = true;
    return false;
  }

  // The sender waits for an answer to its ZFILE, so each way out before ReceiveInto goes through
  // Decline.
  FileEnd PlaceAndReceiveFile() {
    const std::string short_name = MakeShortFileName(announced_.Name);
    if (short_name.empty()) {  // it would name the directory itself
      LogSkipFile(link_.Session(), announced_.Name);
      return Decline(FileEnd::kSkipped);
    }

    const std::string wanted_path = ReceivePath(context_, short_name);
    const std::optional<Placement> place = PlaceFile(link_.Session(), wanted_path, announced_, {});
    // Decline stands as an argument and so runs first: the sender has its answer before the log
    // line is written.
    if (!place) return LogIncomplete(wanted_path, 0, Decline(FileEnd::kDiskFailed));
    if (place->Existing == ExistingFile::kIdentical) {
      AcceptIdenticalFile(context_, place->Path, announced_);
      return Decline(FileEnd::kSkipped);
    }

    std::optional<int64_t> resume_from;
    if (place->Existing == ExistingFile::kPartial) {
      resume_from = place->Size;
      LogResuming(link_.Session(), place->Size, FileNamePart(place->Path));
      CommitLog();
    }
    IncomingFile file(context_, place->Path, announced_);
    if (!file.Open(resume_from)) {
      // A name that belongs to a device costs only this file. The other failures end the batch,
      // and a path that was not found does so without the log line about an incomplete file.
      if (LastKesError == KesErrorCode::kFileIsDevice) return Decline(FileEnd::kSkipped);
      if (LastKesError == KesErrorCode::kPathNotFound) return Decline(FileEnd::kDiskFailed);
      return LogIncomplete(file.Path(), 0, Decline(FileEnd::kDiskFailed));
    }
    return ReceiveInto(file);
  }

  FileEnd ReceiveInto(IncomingFile& file) {
    link_.Line.NoteFile(FileNamePart(file.Path()));
    // The letter follows the last binary header, normally that of the ZFILE, and so tells CRC-32
    // from CRC-16.
    link_.Session().SetProtocol(ProtocolLetter(link_.Reader.Check()));
    const FileEnd end = DataReceiver(link_, file, announced_.Size, announced_ms_).Run();
    if (end == FileEnd::kReceived || end == FileEnd::kSkipped) return end;
    return LogIncomplete(file.Path(), file.Position(), end);
  }

  // Turns the announced file down before any of its data.
  FileEnd Decline(FileEnd why) {
    // ZSKIP passes over this one file; ZFERR gives up the batch.
    link_.Answer(why == FileEnd::kSkipped ? Frame::kSkip : Frame::kFErr);
    DelayTenths(kPauseTenths);
    return why;
  }

  FileEnd LogIncomplete(std::string_view path, int64_t position, FileEnd why) {
    link_.Session().LogLine("? Rcvd " + HostPath(path) + ", " + std::to_string(position) + "b (incomplete)");
    // Hands `why` back so that callers can log and return in one statement.
    return why;
  }

  const TransferContext& context_;
  KeepAliveWait keep_alive_;
  ReceiverLink link_;
  AnnouncedFile announced_;
  int64_t announced_ms_ = 0;  // when its ZFILE came
};

}  // namespace

bool ZmodemReceive(const TransferContext& context, KeepAliveWait keep_alive) {
  return BatchReceiver(context, keep_alive).Run();
}

}  // namespace qx
