#include "mail/store/scanned_message.h"

#include <utility>

#include "foundation/status/event_state.h"
#include "foundation/status/status_line.h"
#include "foundation/text/strings.h"
#include "line/nodelist/own_address.h"
#include "mail/store/address_kludges.h"
#include "mail/store/server_requests.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"

namespace qx {
namespace {

class MessageScanner {
 public:
  MessageScanner(uint32_t number, const StoredMsgHeader& header) : header_(header) {
    entry_.Number = number;
    entry_.HeaderCrc = header.Crc();
    entry_.Attribute = header.Attribute.Without(MsgAttribute::kUnused);
  }

  ScannedMessage Scan(bool read_only, std::string_view text) {
    if (read_only || Has(MsgAttribute::kReceived | MsgAttribute::kSent)) {
      entry_.RouteFlags = RouteFlag::kDone;
      if (!Has(MsgAttribute::kSent)) ListAttachedFiles();
      return result_;
    }
    ReadKludges(text);
    const bool for_us = IsOwnAka(entry_.Destination, ZoneMatch::kWildcard);
    if (!Has(MsgAttribute::kLocal) && IsOwnAka(entry_.Origin, ZoneMatch::kWildcard)) {
      Ignore("is local without LOCAL flag");
    } else if (for_us) {
      ListAttachedFiles();
    } else {
      ScanOutbound();
    }
    if (for_us) ScanAddressedHere();
    return result_;
  }

 private:
  bool Has(Flags<MsgAttribute> attributes) const { return entry_.Attribute.Has(attributes); }
  bool Has(KludgeFlag flag) const { return entry_.KludgeFlags.Has(flag); }

  void ReadKludges(std::string_view text) {
    AddressKludges addresses(header_);
    bool flags_seen = false;
    text = text.substr(0, text.find('\0'));
    for (size_t end = text.find('\r'); end != std::string_view::npos; end = text.find('\r')) {
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end + 1);
      while (line.starts_with('\n')) line.remove_prefix(1);
      if (!line.starts_with(kFlagsPrefix)) {
        addresses.Apply(line);
      } else if (!std::exchange(flags_seen, true)) {
        ApplyFlags(line.substr(kFlagsPrefix.size()));
      }
    }
    entry_.Destination = entry_.RouteTo = addresses.Destination();
    entry_.Origin = addresses.Origin();
  }

  void ApplyFlags(std::string_view words) {
    for (const std::string& word : SplitWords(words)) {
      const std::optional<KludgeFlag> flag = FlagsKludgeKeyword(word);
      if (flag == KludgeFlag::kPvt) {
        entry_.Attribute.Set(MsgAttribute::kPrivate);
      } else if (flag == KludgeFlag::kHld) {
        entry_.Attribute.Set(MsgAttribute::kHoldForPickup);
      } else if (flag == KludgeFlag::kCra) {
        entry_.Attribute.Set(MsgAttribute::kCrash);
      } else if (flag) {
        entry_.KludgeFlags.Set(*flag);
      }
    }
  }

  void ScanAddressedHere() {
    const bool request =
        g_mailer.ServerPassword.Configured() && !Has(MsgAttribute::kFileAttached) && IsServerRequest(header_);
    entry_.RouteFlags = request ? RouteFlag::kServerRequest : RouteFlag::kDone;
    result_.Unread = !request && header_.TimesRead == 0;
  }

  void ScanOutbound() {
    if (!Has(MsgAttribute::kLocal)) {
      StripForeignPrivileges();
    } else if (Has(MsgAttribute::kCrash)) {
      entry_.Attribute.Clear(MsgAttribute::kHoldForPickup);
    }
    if (Has(MsgAttribute::kInTransit)) entry_.Attribute.Set(MsgAttribute::kKillSent);

    if (Has(MsgAttribute::kFileAttached)) {
      ScanFileAttach();
    } else {
      ScanPlainMessage();
    }
    if (!entry_.RouteFlags.Has(RouteFlag::kDone)) SetPriority();
  }

  // Mail that only passes through must not make this system call, or ask for files, at another's wish.
  void StripForeignPrivileges() {
    if (Has(kRequestAttributes)) Trace("contains FREQ without LOCAL flag; Filtered");
    entry_.Attribute.Clear(MsgAttribute::kCrash | MsgAttribute::kHoldForPickup | kRequestAttributes);
    entry_.Attribute.Set(MsgAttribute::kInTransit);
    entry_.KludgeFlags.Clear(KludgeFlag::kImm | KludgeFlag::kDir | KludgeFlag::kLok | KludgeFlag::kFpu);
  }

  void ScanPlainMessage() {
    if (Has(kRequestAttributes) && EventForbids(EventFlag::kNoSendRequests)) {
      Ignore("contains FREQ");
    } else if (Has(KludgeFlag::kLok)) {
      entry_.RouteFlags = RouteFlag::kDone;
      result_.Locked = true;
    } else {
      entry_.KludgeFlags.Clear(KludgeFlag::kTfa | KludgeFlag::kTfs | KludgeFlag::kKfs);
    }
  }

  void ScanFileAttach() {
    entry_.Attribute.Clear(kRequestAttributes);
    ListAttachedFiles();
    const bool mail_file = header_.FromUserName.Text().starts_with(kArcmailSender);
    if (!NoCharInSet(result_.AttachedFiles, "*?") || Contains(result_.AttachedFiles, "..")) {
      Ignore("contains wildcard/relative file attachment");
    } else if (EventForbids(mail_file ? EventFlag::kNoMailAttaches : EventFlag::kNoNonMailAttaches)) {
      Ignore(mail_file ? "contains mail file attachment" : "contains non-mail file attachment");
    } else if (Has(MsgAttribute::kInTransit)) {
      entry_.KludgeFlags.Set(KludgeFlag::kKfs);
      entry_.KludgeFlags.Clear(KludgeFlag::kTfs);
    }
  }

  void SetPriority() {
    if (Has(KludgeFlag::kImm)) {
      entry_.KludgeFlags.Set(KludgeFlag::kDir);
      entry_.Attribute.Clear(MsgAttribute::kHoldForPickup);
      result_.Immediate = true;
    } else if (!Has(MsgAttribute::kCrash) && g_events.Has(EventFlag::kHighPriorityOnly)) {
      entry_.RouteFlags = RouteFlag::kDeferred;
      ShowTrace(": Message is not high priority; Skipped");
    }
  }

  bool EventForbids(EventFlag restriction) const { return g_events.Has(restriction) && !Has(KludgeFlag::kImm); }

  void ListAttachedFiles() {
    if (Has(MsgAttribute::kFileAttached)) result_.AttachedFiles = header_.Subject.Text();
  }

  void Ignore(const std::string& reason) {
    entry_.RouteFlags = RouteFlag::kDone;
    Trace(reason + "; Ignored");
  }

  void Trace(const std::string& finding) const {
    ShowTrace(" to " + AddressToText(entry_.Destination) + " " + finding);
  }

  void ShowTrace(const std::string& text) const {
    if (g_options.RDebug) ShowStatus(StatusMode::kActivity, "- Msg " + std::to_string(entry_.Number) + text);
  }

  const StoredMsgHeader& header_;
  ScannedMessage result_;
  OutboundMsgEntry& entry_ = result_.Entry;
};

}  // namespace

ScannedMessage ScanMessage(const FolderMessage& file, const StoredMsgHeader& header, std::string_view text) {
  return MessageScanner(file.Number, header).Scan(file.ReadOnly, text);
}

}  // namespace qx
