#include "session/request/failure_report.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/text/ascii.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "foundation/time/time_zone.h"
#include "line/nodelist/own_address.h"
#include "mail/format/kludges.h"
#include "mail/format/packet.h"
#include "mail/outbound/work_files.h"
#include "session/request/request_support.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "startup/identity.h"
#include "transfer/support/msgid.h"

namespace qx {
namespace {

constexpr size_t kFullSize = 10240;
constexpr int kMaxPackets = 256;  // two hexadecimal digits number them
constexpr int kNameColumns = 22;
constexpr int kRuleLength = 72;
constexpr int kTemplateWaitTenths = 600;
constexpr int kEndBytes = 3;  // the end of the message, and that of the packet

std::string_view ReasonText(RefusalReason reason) {
  switch (reason) {
    case RefusalReason::kTimeWindow:
      return "Insufficient time until file requests are denied";
    case RefusalReason::kSizeLimit:
      return "Size limit exceeded";
    case RefusalReason::kTimeLimit:
      return "Transfer time limit exceeded";
    case RefusalReason::kFileLimit:
      return "File limit exceeded";
    case RefusalReason::kMissing:
      break;
  }
  return "File missing or password error";
}

std::string Rule() { return CharString('-', kRuleLength) + ascii::kCr; }

std::string TableLine(std::string_view name, std::string_view reason) {
  return PadRight(TrimText(CutText(name, kNameColumns - 1)), kNameColumns) + std::string(reason) + ascii::kCr;
}

std::string Headers(const NetAddress& own, const NetAddress& remote) {
  const DateTimeRec now = SnapshotNow();
  ByteWriter out;
  out.Raw(MakePacketHeader(own, remote, g_call.Local.Password, now).Encode());
  out.Raw(PackedMsgHeader{.OrigNode = own.Node,
                          .DestNode = remote.Node,
                          .OrigNet = own.Net,
                          .DestNet = remote.Net,
                          .Attribute = MsgAttribute::kPrivate | MsgAttribute::kKillSent}
              .Encode());
  for (const std::string& field :
       {MakeMsgDateTime(now), TrimText(CutText(g_call.Remote.Sysop, MsgNameField::kMaxLength)),
        CutText(g_system.SysopName, MsgNameField::kMaxLength), std::string("File request failure")}) {
    out.Asciiz(field, field.size() + 1);
  }
  return std::string(AsText(out.View()));
}

std::string Kludges(const NetAddress& own, const NetAddress& remote) {
  std::string text = MakeMsgIdKludge(own) + ascii::kCr;
  if (!g_options.NoIntl || own != g_system.MainAddress() || own.Zone != remote.Zone) text += MakeIntlLine(remote, own);
  text += MakeToptLine(remote) + MakeFmptLine(own);
  text += std::string(kFlagsPrefix) + "PGM NPD\r" + std::string(kPidPrefix) + g_identity.Short + ascii::kCr;
  if (g_time_zone) text += "\001TZUTC: " + g_time_zone->Text + ascii::kCr;
  if (!g_options.NoFsc54) text += "\001CHRS: IBMPC 2\r\001CODEPAGE: " + std::to_string(kActiveCodePage) + ascii::kCr;
  return text;
}

// With a closing CR; empty when there is none or it cannot be read.
std::string TemplateText() {
  const std::string name = ConfiguredFileName(g_mailer.Requests.FailureTemplateFile);
  if (name.empty()) return {};
  if (KesFile file; OpenSharedFile(name, kReadDenyNone, kTemplateWaitTenths, file)) {
    if (const int64_t size = KesFileSize(file); size >= 0) {
      Bytes text(size);
      if (KesFileReadExact(file, text)) return ReplaceChar(AsText(text), ascii::kNul, '@') + ascii::kCr;
    }
  }
  LogWrite("? " + FileErrorText(name));
  return {};
}

}  // namespace

bool FailureReport::AddFailure(RefusalReason reason, std::string_view name) {
  if (suppressed_ || (!file_.IsOpen() && packets_begun_ == kMaxPackets)) return true;
  if (!file_.IsOpen() && !Begin()) return false;
  contents_ += TableLine(RemoveChars(FileNamePart(name), kControlChars), ReasonText(reason));
  if (contents_.size() < kFullSize) return true;
  Suppress();
  return Close({});
}

bool FailureReport::Finish() {
  suppressed_ = false;
  return !file_.IsOpen() || Close(TemplateText());
}

bool FailureReport::Begin() {
  // The session's earlier reports may still be waiting on the send list.
  path_ = g_directories.Outbound + ByteToHex(static_cast<uint8_t>(packets_begun_++)) + "REQRSP.PKT";
  if (!KesFileCreate(path_, kUpdateDenyWrite | KesOpenMode::kPrivate, file_)) {
    LogWrite("? " + FileErrorText(path_));
    return false;
  }
  const NetAddress remote = g_call.FirstAddress();
  const NetAddress& own = g_system.AkaTable[SelectAkaForRemote(remote.Zone, remote.Net)];
  contents_ = Headers(own, remote) + Kludges(own, remote) + ascii::kCr + TableLine("File", "Reason") + Rule();

  const std::string send_as = LowerCaseStr(FileNamePart(MakeUniqueFileName(g_directories.Outbound))) + ".pkt";
  return QueueForRequester(keep_alive_, path_, send_as, SendFlag::kTemporary) || Abandon();
}

bool FailureReport::Close(std::string_view template_text) {
  contents_ += Rule() + "This message was created automatically by the " + std::string(kProductId) +
               " E-Mail system.\r" + Rule() + ascii::kCr;
  contents_ += std::string(template_text) + CharString(ascii::kNul, kEndBytes);
  if (KesFileWriteAll(file_, contents_) && KesFileClose(file_)) return true;
  LogWrite("? " + FileErrorText(path_));
  return Abandon();
}

bool FailureReport::Abandon() {
  KesFileAbandon(file_);
  KesDeleteFile(path_);
  return false;
}

}  // namespace qx
