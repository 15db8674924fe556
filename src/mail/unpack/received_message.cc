/*
 * Builds a message from its packed header and the first piece of its text, and tells whether a
 * text holds anything to read. KludgeReader goes first: address lines settle the destination, and
 * a flags line sets attributes. Only then can MakeReceivedMessage compare the destination with our
 * own addresses and mark the message as in transit. Kludge lines that end after the first piece
 * change neither addresses nor flags.
 */
#include "mail/unpack/received_message.h"

#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "line/nodelist/own_address.h"
#include "mail/store/address_kludges.h"
#include "startup/config/options.h"

namespace qx {
namespace {

constexpr char kSoftReturn = '\x8D';
// Only the copies in AddressLines are cut to these lengths; the lines in the text stay whole.
constexpr size_t kMaxIntlLength = 63;  // of the lines that are copied, without their CR
constexpr size_t kMaxPointLength = 19;

// These are the business of the system that sent the message.
constexpr Flags<KludgeFlag> kDroppedKeywords =
    KludgeFlag::kHld | KludgeFlag::kXma | KludgeFlag::kArchiveSent | KludgeFlag::kZon | KludgeFlag::kHub |
    KludgeFlag::kFil | KludgeFlag::kFrq | KludgeFlag::kSnt | KludgeFlag::kRcv | KludgeFlag::kTfs | KludgeFlag::kLok |
    KludgeFlag::kFpu | KludgeFlag::kTfa;

class KludgeReader {
 public:
  explicit KludgeReader(ReceivedMessage& message) : message_(message), addresses_(message.Header) {}

  void Read(std::string_view piece) {
    // A line that does not end within the piece stays in the text unread.
    for (size_t start = piece.find(kKludgeMark); start != std::string_view::npos; start = piece.find(kKludgeMark)) {
      const size_t end = piece.find('\r', start);
      if (end == std::string_view::npos) break;
      const bool stays = ApplyKludgeLine(piece.substr(start, end - start));
      // The text before the line is kept in both cases; a line that is taken out loses its CR as
      // well. So "ab", CR, such a line, CR, "cd" becomes "ab", CR, "cd".
      message_.Text += piece.substr(0, stays ? end + 1 : start);
      piece.remove_prefix(end + 1);
    }
    message_.Text += piece;
    message_.Destination = addresses_.Destination();
    message_.Origin = addresses_.Origin();
    message_.StatedOrigin = addresses_.StatedOrigin();
    message_.AddressLines = intl_line_ + fmpt_line_ + topt_line_;
  }

 private:
  // False for a line that is taken out of the text.
  bool ApplyKludgeLine(std::string_view line) {
    if (line.starts_with(kTfaPrefix)) return false;
    // Only the first flags line is taken out and applied. FlagsLine is not empty after that, so a
    // further one stays in the text.
    if (line.starts_with(kFlagsPrefix) && message_.FlagsLine.empty()) {
      ApplyFlags(line);
      return false;
    }
    const auto copy = [line](size_t length) { return CutText(TrimRightText(line), length) + "\r"; };
    const AddressKludges::Applied applied = addresses_.Apply(line);
    if (applied == AddressKludges::Applied::kIntl) intl_line_ = copy(kMaxIntlLength);
    if (applied == AddressKludges::Applied::kFmpt) fmpt_line_ = copy(kMaxPointLength);
    if (applied == AddressKludges::Applied::kTopt) topt_line_ = copy(kMaxPointLength);
    return true;
  }

  // The words for kPvt, kCra and kKillSent become header attributes and leave the line, as do
  // dropped and unknown words. Words for kPvt, kDir and kHub, for instance, leave only the one for
  // kDir. If none is left, the line is kept as it came.
  void ApplyFlags(std::string_view line) {
    std::string kept;
    for (const std::string& word : SplitWords(line.substr(kFlagsPrefix.size()))) {
      const std::optional<KludgeFlag> flag = FlagsKludgeKeyword(word);
      if (flag == KludgeFlag::kPvt) {
        message_.Header.Attribute.Set(MsgAttribute::kPrivate);
      } else if (flag == KludgeFlag::kCra) {
        message_.Header.Attribute.Set(MsgAttribute::kCrash);
      } else if (flag == KludgeFlag::kKillSent) {
        message_.Header.Attribute.Set(MsgAttribute::kKillSent);
      } else if (flag && !kDroppedKeywords.Has(*flag)) {
        message_.KludgeFlags.Set(*flag);
        kept += word + " ";
      }
    }
    message_.FlagsLine = kept.empty() ? std::string(line) : std::string(kFlagsPrefix) + TrimRightText(kept);
  }

  ReceivedMessage& message_;
  AddressKludges addresses_;
  std::string intl_line_;
  std::string fmpt_line_;
  std::string topt_line_;
};

}  // namespace

// In transit, the request attributes are missing from the entry only: HeaderCrc is taken of the
// Header, which keeps them.
OutboundMsgEntry ReceivedMessage::MakeEntry(uint32_t number, Flags<RouteFlag> route_flags) const {
  // As a request, a stranger's message would be routed direct and its subject be asked for in our name.
  return {.Destination = Destination,
          .RouteTo = Destination,
          .RouteFlags = route_flags,
          .HeaderCrc = Header.Crc(),
          .Origin = Origin,
          .Attribute = InTransit() ? Header.Attribute.Without(kRequestAttributes) : Header.Attribute,
          .Number = number,
          .KludgeFlags = KludgeFlags};
}

ReceivedMessage MakeReceivedMessage(const StoredMsgHeader& header, std::string_view first_piece) {
  ReceivedMessage message{.Header = header};
  const DateTimeRec now = SnapshotNow();
  message.Header.DateArrived = PackDateStamp(now);
  message.Header.DateWritten = PackDateStamp(ParseDateText(header.DateTime.Text(), now.Year));
  KludgeReader(message).Read(first_piece);

  if (!IsOwnAka(message.Destination, ZoneMatch::kWildcard)) {
    message.Header.Attribute.Set(MsgAttribute::kInTransit | MsgAttribute::kKillSent);
    // Read may have set these from the flags line, so they are cleared after it. The words for
    // kImm and kDir stay in FlagsLine.
    message.Header.Attribute.Clear(MsgAttribute::kCrash);
    message.KludgeFlags.Clear(KludgeFlag::kImm | KludgeFlag::kDir | KludgeFlag::kFpu);
  }
  return message;
}

void TextDetector::Feed(std::string_view piece) {
  for (size_t i = 0; i < piece.size() && !has_text_; ++i) {
    const char c = piece[i];
    // The state outlives the call, so a kludge line that runs on into the next piece is still
    // skipped. The CR that ends the line is itself blank.
    in_kludge_ = c == kKludgeMark || (in_kludge_ && c != '\r');
    const bool blank = c == '\0' || Contains(" \t\r\n", c) || (c == kSoftReturn && !g_options.NoIscr);
    has_text_ = !in_kludge_ && !blank;
  }
}

}  // namespace qx
