/*
 * Turns a received fax into a local NetMail message from our main address to itself, with the fax
 * file attached. Header and text are built from the fax and the setup and written to the next
 * message file, and only a finished file is entered in the netmail index. The outcome tells the
 * caller how far this got.
 */
#include "session/fax/cover_message.h"

#include "foundation/status/loop_state.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "mail/store/netmail_folder.h"
#include "mail/store/netmail_index.h"
#include "platform/host_path.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "startup/identity.h"
#include "transfer/support/msgid.h"

namespace qx {
namespace {

constexpr int kLabelColumns = 23;

std::string DescriptionLine(std::string_view label, std::string_view value) {
  // Labels are aligned to the right, so the colons stand in one column: "Remote ID" gets 14 spaces
  // in front.
  return PadLeft(label, kLabelColumns) + ": " + std::string(value) + ascii::kCr;
}

std::string_view LengthName(FaxLength length) {
  if (length == FaxLength::kUnlimited) return "Unlimited";
  // Whatever is neither unlimited nor B4 is called A4.
  return length == FaxLength::kB4 ? "B4" : "A4";
}

std::string Description(const ReceivedFax& fax) {
  const FaxFormat& format = fax.Format;
  const std::string caller_id = g_loop.CallerIdText.empty() ? "" : " (DFRS: " + g_loop.CallerIdText + ")";
  return DescriptionLine("Remote ID", format.StationId + caller_id) +
         DescriptionLine("Number of pages", std::to_string(fax.Pages)) +
         DescriptionLine("Vertical resolution", format.Resolution == 0 ? "Normal" : "High") +
         DescriptionLine("Coding scheme", format.TwoDimensional ? "2D" : "1D") +
         DescriptionLine("Recording length", LengthName(format.Length)) +
         DescriptionLine("Recording width",
                         std::to_string(format.Width.Pixels) + " x " + std::to_string(format.Width.Millimetres));
}

std::string CoverText(const ReceivedFax& fax, const NetAddress& own) {
  // Sender and receiver are both our own address, because the message never has to leave this
  // system.
  std::string text = g_options.NoIntl ? "" : MakeIntlLine(own, own);
  text += MakeFmptLine(own) + MakeToptLine(own);
  text += std::string(kPidPrefix) + g_identity.Short + ascii::kCr + std::string(kFlagsPrefix) + "FAX PGM NPD\r\r";
  text += MakeMsgIdKludge(own) + ascii::kCr + Description(fax) + "\r--- Fax cover message\r\r";
  // Two NULs close the text. They are added as a counted string, since a plain "\0\0" literal
  // would append nothing.
  return text + CharString(ascii::kNul, 2);
}

StoredMsgHeader CoverHeader(const ReceivedFax& fax, const NetAddress& own) {
  // A single snapshot serves both date fields, so they cannot disagree.
  const DateTimeRec now = SnapshotNow();
  StoredMsgHeader header;
  header.FromUserName.Set(kProductId);
  header.ToUserName.Set(g_system.FaxRecipientName);
  // In a NetMail message with an attached file, the subject carries the file's path.
  header.Subject.Set(HostPath(fax.Path));
  header.DateTime.Set(MakeMsgDateTime(now));
  header.DateWritten = PackDateStamp(now);
  // These fields hold net and node only; zone and point travel in the INTL, FMPT and TOPT lines of
  // the text.
  header.OrigNet = header.DestNet = own.Net;
  header.OrigNode = header.DestNode = own.Node;
  header.Attribute = MsgAttribute::kPrivate | MsgAttribute::kFileAttached | MsgAttribute::kLocal;
  return header;
}

}  // namespace

CoverOutcome WriteCoverMessage(const ReceivedFax& fax, const FaxWindow& window) {
  const NetAddress& own = g_system.MainAddress();
  const StoredMsgHeader header = CoverHeader(fax, own);
  NewMsgFile file;
  if (!file.CreateNextMsgFile()) {
    window.Message("? Unable to create cover message");
    return CoverOutcome::kNotWritten;
  }
  // Finish is tried only after a successful write, and either failure is reported as a write
  // error.
  if (!file.Write(header, CoverText(fax, own)) || !file.Finish()) {
    window.Message("? " + FileErrorText(file.Path(), KesErrorCode::kWriteError));
    return CoverOutcome::kNotWritten;
  }

  // Set before the entry is added, so a new fax is noted even when the index is full.
  g_netmail_index.SetNewFaxReceived(true);
  const OutboundMsgEntry entry{.Destination = own,
                               .RouteTo = own,
                               .RouteFlags = RouteFlag::kDone,
                               .HeaderCrc = header.Crc(),
                               .Origin = own,
                               .Attribute = header.Attribute,
                               .Number = file.Number(),
                               .KludgeFlags = KludgeFlag::kFax};
  // With a full index the message still exists on disk, which is why this differs from
  // kNotWritten.
  return g_netmail_index.AddMsgEntry(entry) ? CoverOutcome::kIndexed : CoverOutcome::kIndexFull;
}

}  // namespace qx
