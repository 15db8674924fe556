#include "mail/send/session_transfer.h"

#include <cstdint>
#include <string>

#include "foundation/status/call_state.h"
#include "foundation/status/call_statistics.h"
#include "foundation/status/session_window.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "line/watch/external_semaphores.h"
#include "startup/activity_monitor.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

class SerialConnection final : public Connection {
 public:
  bool Carrier() override { return ComCarrier(); }
  int BitRate() override { return g_port.ComCurrentRate; }
  bool HasErrorCorrection() override { return g_port.ErrorCorrection; }
  void HangUp() override { DropLine(); }

  std::span<const uint8_t> Peek() override { return ComPeekBlock(); }
  void Consume(size_t count) override { ComConsume(count); }
  void WaitForInput() override { ComWaitForData(); }
  void PurgeInput() override { ComPurgeInput(); }

  size_t Offer(std::span<const uint8_t> bytes) override { return ComOfferBlock(bytes); }
  void WaitForRoom() override { ComWaitForRoom(); }
  bool OutputEmpty() override { return ComOutputEmpty(); }
  void WaitForOutputEmpty() override { ComWaitForOutputEmpty(); }
  void PurgeOutput() override { ComPurgeOutput(); }
  void HoldOutput() override { ComHoldOutput(); }
  void ResumeOutput() override { ComResumeOutput(); }
  void SendBreak() override { ComSendBreak(BreakLength::kShort); }
};

class WindowTransfer final : public TransferSession {
 public:
  void LogLine(std::string_view text) override { TheSessionWindow().LogLine(text); }
  void StatusText(std::string_view text) override { TheSessionWindow().StatusText(text); }

  void Reset() override { TheSessionWindow().Reset(); }
  void Draw() override { TheSessionWindow().Draw(); }
  void Refresh() override { RefreshSessionElapsed(); }

  void SetFileName(std::string_view name) override { TheSessionWindow().SetFileName(name); }
  void SetFileSize(int64_t size) override { TheSessionWindow().SetFileSize(size); }
  void SetFilePos(int64_t position) override { TheSessionWindow().SetFilePos(position); }
  void SetFileDate(PackedDateTime date) override { TheSessionWindow().SetFileDate(date); }
  void SetBlockSize(int bytes) override { TheSessionWindow().SetBlockSize(bytes); }
  void SetFileCps(int64_t cps) override { TheSessionWindow().SetFileCps(cps); }
  void SetRemaining(int64_t seconds) override { TheSessionWindow().SetRemaining(seconds); }
  void SetProtocol(TransferProtocolLetter letter) override { TheSessionWindow().SetProtocol(letter); }
  void SetLineRate(int bit_rate) override { TheSessionWindow().SetLineRate(bit_rate); }
  void AddSentFile(int64_t bytes) override { TheSessionWindow().AddSentFile(bytes); }
  void AddReceivedFile(int64_t bytes) override { TheSessionWindow().AddReceivedFile(bytes); }

  void NoteOperatorAbort() override { qx::NoteOperatorAbort(); }

  void NoteRemoteMailer(std::string_view program) override {
    NoteRemoteMailerText(std::string(program));
    TheSessionWindow().MarkStatusDirty();
  }

  void NoteReceiving(std::string_view path) override { ReportActivity(ActivityCode::kReceivingFile, path); }
  void NoteNotReceiving() override { ReportActivity(ActivityCode::kIdle); }

  void NoteFileReceived() override {
    ++g_statistics.Today.FilesReceived;
    ++g_activity.Session.FilesReceived;
  }

  void NoteBytesReceived(int64_t total) override { g_activity.Session.BytesReceived = static_cast<uint32_t>(total); }
  void NoteBytesSent(int64_t total) override { g_activity.Session.BytesSent = static_cast<uint32_t>(total); }
  void NoteFilesSent(int total) override { g_activity.Session.FilesSent = static_cast<uint32_t>(total); }

  void TakeIdentifiedCaller(TransferContext& context) override {
    context.Secure = g_session.SecureSession;
    context.InboundDirectory = g_directories.CurrentInbound;
  }

  bool CancelRequested() override { return CheckCancelSessionSemaphore({.HangUp = true, .Log = StatusMode::kSession}); }
};

ReceivedListWriter& CurrentReceivedList() {
  static ReceivedListWriter list;
  return list;
}

}  // namespace

Connection& PortConnection() {
  static SerialConnection connection;
  return connection;
}

TransferSession& SessionWindowTransfer() {
  static WindowTransfer session;
  return session;
}

void RestartReceivedList() { CurrentReceivedList() = {}; }

TransferContext PortTransferContext() {
  return {.Line = &PortConnection(),
          .Session = &SessionWindowTransfer(),
          .Received = &CurrentReceivedList(),
          .RealEscape = g_session.ZmodemRealEscape};
}

TransferContext CurrentTransferContext() {
  TransferContext context = PortTransferContext();
  context.Type = g_session.Type;
  context.Protocol = g_session.Protocol;
  context.Secure = g_session.SecureSession;
  context.InboundDirectory = g_directories.CurrentInbound;
  return context;
}

}  // namespace qx
