#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/files/same_path.h"
#include "foundation/files/text_line_reader.h"
#include "foundation/status/session_window.h"
#include "foundation/text/ascii.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "mail/send/request_writer.h"
#include "mail/send/send_list.h"
#include "platform/host_path.h"
#include "session/request/bark.h"
#include "session/request/bark_packet.h"
#include "session/request/server_line.h"
#include "startup/config/directories.h"
#include "transfer/support/transfer_line.h"
#include "transfer/xmodem/xmodem.h"

namespace qx {
namespace {

constexpr int kMaxSends = 6;
constexpr int kFirstReplyTenths = 200;
constexpr int kReplyAfterTimeoutTenths = 100;
constexpr int kQuietTenths = 5;
constexpr int kQuietLimitTenths = 50;
constexpr int kEnquiryTenths = 300;
constexpr int kNudgeTenths = 40;

void Report(std::string_view text) { TheSessionWindow().LogLine(text); }

// True when the remote has accepted it.
bool SendPacket(ServerLine line, const std::string& packet, const std::string& announcement) {
  int reply_tenths = kFirstReplyTenths;
  for (int sends = 0; sends < kMaxSends && line.CallGoesOn(); ++sends) {
    Report(announcement);
    line.Write(packet);
    const std::optional<uint8_t> reply = line.ReadBefore(SetDeadline(reply_tenths));
    if (reply == ascii::kAck) return true;
    if (reply) {
      line->PurgeInput();
    } else {
      TheSessionWindow().StatusText("Timeout");
      reply_tenths = kReplyAfterTimeoutTenths;
    }
  }
  Report("? No response from remote system");
  return false;
}

bool ReceiveAnswer(const TransferContext& context) {
  TheSessionWindow().SetDirection(TransferDirection::kReceiving);
  if (XmodemFamilyReceiveBatch(context)) return true;
  TransferLine(*context.Line).DropUntilQuiet(kQuietTenths, SetDeadline(kQuietLimitTenths));
  if (context.Line->Carrier()) context.Line->HangUp();
  return false;
}

bool AwaitEnquiry(ServerLine line) {
  const Deadline limit = SetDeadline(kEnquiryTenths);
  while (!DeadlinePassed(limit) && line.CallGoesOn()) {
    const std::optional<uint8_t> byte = line.ReadBefore(EarlierOf(limit, SetDeadline(kNudgeTenths)));
    if (byte == ascii::kEnq) return true;
    if (!byte) line.Put(ascii::kSub);
  }
  Report("- Remote doesn't accept more requests");
  return false;
}

// Reads the request list. A line is a RequestType, a name and perhaps a NUL and a password.
class BarkRequester : public TextLineReader {
 public:
  explicit BarkRequester(Connection& line) : line_(line) {}

  void Run() {
    g_send_list->SendListRewind();
    std::optional<SendListEntry> list = g_send_list->SendListFindNext(SendCategory::kRequestLists);
    if (!list || !Mark(*list, SendFlag::kAttempted)) return;

    SetCommentChar(std::nullopt);
    if (Open(list->FileName)) ProcessAll();
    if (LastError() != KesErrorCode::kNone) Report("? " + FileErrorText(list->FileName, LastError()));
    Close();
    if (request_completed_) Mark(*list, SendFlag::kSent);
    // Like a list that is sent as a file, it goes after the attempt; the next session would add to it.
    KesDeleteFile(list->FileName);
  }

 private:
  static bool Mark(SendListEntry& entry, SendFlag flag) {
    if (g_send_list->SendListSetFlags(entry, flag)) return true;
    Report(g_send_list->ErrorLine());
    return false;
  }

  bool ProcessLine(const std::string& line) override {
    if (line.size() < 2) return true;
    const auto type = static_cast<RequestType>(line.front());
    if (type != RequestType::kPlain && type != RequestType::kUpdate) {
      Report("? " + HostPath(FileName()) + ": Invalid request type (" + ByteToHex(line.front()) + ")");
      return false;
    }
    const std::vector<std::string> fields = SplitFields(line.substr(1), ascii::kNul);
    if (!Request(type, fields.front(), fields.size() > 1 ? fields[1] : "")) return false;
    request_completed_ = true;
    return line_.Carrier() && AwaitEnquiry(ServerLine(line_));
  }

  // An update is named by its local path, and is received beside the files that it renews.
  bool Request(RequestType type, const std::string& path, const std::string& password) {
    const bool update = type == RequestType::kUpdate;
    const std::string name = update ? FileNamePart(path) : path;
    const std::optional<UnixTime> newest = update ? NewestLocalTime(path, path) : std::nullopt;
    TransferContext context = CurrentTransferContext();
    context.Line = &line_;
    if (newest && name != path) {
      context.InboundDirectory = DirectoryPart(path);
      context.ForUnpacker = IsSamePath(context.InboundDirectory, g_directories.CurrentInbound);
    }
    return SendPacket(ServerLine(line_), EncodeBarkPacket(name, newest.value_or(0), password),
                      newest ? "  Update requesting " + HostPath(path) : "  Requesting " + name) &&
           ReceiveAnswer(context);
  }

  Connection& line_;
  bool request_completed_ = false;
};

}  // namespace

void SendBarkRequests(Connection& line) {
  BarkRequester(line).Run();
  ServerLine(line).Put(ascii::kEtb);
}

}  // namespace qx
