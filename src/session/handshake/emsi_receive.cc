#include <algorithm>
#include <limits>

#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/product_names.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "foundation/time/time_text.h"
#include "line/modem/modem_state.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/nodelist.h"
#include "line/nodelist/own_address.h"
#include "mail/outbound/call_list.h"
#include "platform/code_page.h"
#include "session/handshake/emsi_data.h"
#include "session/handshake/emsi_handshake.h"
#include "session/handshake/emsi_link.h"
#include "session/handshake/flag_lists.h"
#include "session/handshake/local_identity.h"
#include "session/handshake/security_manager.h"
#include "session/handshake/session_policy.h"
#include "startup/config/options.h"
#include "transfer/support/connection.h"

namespace qx {
namespace {

constexpr int kHeartbeatTenths = 70;
constexpr size_t kMaxVersionLength = 11;
constexpr size_t kMaxAkaLineLength = 73;

// The bits of the log level that ask for the details of a remote.
constexpr uint16_t kLogRemoteTimes = 0x0100;
constexpr uint16_t kLogRemoteAkas = 0x0400;
constexpr uint16_t kLogRemoteSite = 0x0800;

bool LogWants(uint16_t detail) { return (g_log_settings.LogLevelMask & (kLogEverything | detail)) != 0; }

void LogRemoteAkas() {
  constexpr std::string_view kSeparator = ", ";
  std::string line;
  for (size_t i = 1; i < g_call.RemoteAkas.size(); ++i) {
    const std::string text = AddressToText(g_call.RemoteAkas[i].Address);
    if (!line.empty() && line.size() + text.size() + 2 * kSeparator.size() > kMaxAkaLineLength) {
      LogEmsiReceive(line);
      line.clear();
    }
    line += line.empty() ? "~   AKA: " : kSeparator;
    line += text;
  }
  if (!line.empty()) LogEmsiReceive(line);
}

std::string ClockText(const SystemIdentity& side) {
  const DateTimeRec time = UnixToDateTime(side.Time);
  const std::string text = LogDateText(time) + ", " + FormatTimeHms(time.Hour, time.Min, time.Sec);
  return side.TzUtc.empty() ? text : text + " (" + side.TzUtc + ")";
}

void LogRemoteTimes() {
  if (g_call.Remote.Time > 0 && g_call.Remote.Time <= std::numeric_limits<int32_t>::max()) {
    LogEmsiReceive(": RTime: " + ClockText(g_call.Remote));
    LogEmsiReceive(": LTime: " + ClockText(g_call.Local));
  } else {
    LogEmsiReceive("  No (or invalid) TRX# presented");
  }
  if (g_session.TimeSourceRemote) LogEmsiReceive(":  \xC0\xC4\xC4\xC4: Time source");
}

void LogRemote() {
  const SystemIdentity& remote = g_call.Remote;
  LogEmsiReceive("+ " + remote.SystemName + ", " + g_call.RemoteAddressText);
  if (LogWants(kLogRemoteAkas)) LogRemoteAkas();
  LogEmsiReceive("~ SysOp: " + remote.Sysop);
  LogEmsiReceive("~ Using: " + g_session.RemoteMailerText + (remote.MailerTag.empty() ? "" : "/" + remote.MailerTag));
  if (LogWants(kLogRemoteTimes)) LogRemoteTimes();
  if (LogWants(kLogRemoteSite)) {
    if (!remote.Location.empty()) LogEmsiReceive("~  Site: " + remote.Location);
    if (!remote.NodelistFlags.empty()) LogEmsiReceive("~ Flags: " + remote.NodelistFlags);
    if (!remote.Phone.empty()) LogEmsiReceive("~ Phone: " + remote.Phone);
  }
  LogEmsiReceive("- sType: " + std::string(SessionTypeName(g_session.Type)));
}

SessionProtocol ChooseProtocol(std::string_view codes) {
  if (Contains(codes, "ZMO") && g_options.EzMod) return SessionProtocol::kZmodem;
  if (Contains(codes, "ZAP")) return SessionProtocol::kZedZap;
  if (Contains(codes, "ZMO")) return SessionProtocol::kZmodem;
  // The way that a dial script has made may not be transparent enough for the direct mode.
  if (Contains(codes, "DZA") && !g_options.NoDza && !g_loop.ScriptConnect) return SessionProtocol::kDirectZap;
  if (Contains(codes, "SLK")) return SessionProtocol::kSeaLink;
  return SessionProtocol::kNone;
}

// Decides on a session from the remote's packet.
class PacketJudge {
 public:
  PacketJudge(Connection& line, EmsiData data, Md5Challenges& challenges)
      : line_(line), data_(std::move(data)), challenges_(challenges) {}

  bool Accept() {
    TakeIdentity();
    TakeChallenge();
    const bool addresses_good = TakeAddresses();
    const bool password_good = !g_call.RemoteAkas.empty() && CheckPasswords();
    EmsiSendHeartbeat();

    if (g_call.RemoteAkas.empty()) g_call.RemoteAkas.emplace_back();
    g_call.RemoteAddressText = AddressToText(g_call.FirstAddress());
    LogRemote();
    if (!addresses_good || !password_good) {
      if (g_call.WeCalled) SetCallOutcome(CallOutcome::kUndialable);
      return false;
    }

    if (!g_call.WeCalled && !IdentifyCaller()) return false;
    if (g_session.SecureSession) LogEmsiReceive("- Password protected mail session");
    if (!AgreeOnProtocol()) return false;
    TakeWishes();
    g_session.RequestsAllowed = RequestsAllowedNow(line_.BitRate());
    if (!g_call.WeCalled && options_.Has(PasswordFlag::kNoMail)) {
      LogEmsiReceive("? Refused traffic (NOMAIL)");
      return false;
    }
    return true;
  }

 private:
  // Keeps the remote waiting while the passwords and the nodelist are consulted.
  void EmsiSendHeartbeat() {
    if (!DeadlinePassed(heartbeat_)) return;
    EmsiSendSequence(line_, "HBT");
    TraceEmsiReceive("Sent Heartbeat (ChkPwd)");
    heartbeat_ = SetDeadline(kHeartbeatTenths);
  }

  void TakeIdentity() {
    SystemIdentity& remote = g_call.Remote;
    remote.Password = CutText(LowerCaseStr(data_.Password), SystemIdentity::kMaxPassword);
    remote.MailerTag = CutText(data_.MailerTag, SystemIdentity::kMaxMailerTag);
    remote.Time = data_.Time;
    remote.TzUtc = data_.TzUtc;
    g_session.RemoteMailerText = CutText(data_.ProductName + " " + CutText(data_.Version, kMaxVersionLength),
                                         SessionState::kMaxRemoteMailerText);
    if (!data_.Ident) return;

    // Of a system that we called, what the nodelist said stands where it says nothing itself.
    const EmsiIdent& ident = *data_.Ident;
    if (!ident.SystemName.empty()) remote.SystemName = CutText(ident.SystemName, SystemIdentity::kMaxSystemName);
    if (!ident.Location.empty()) remote.Location = CutText(ident.Location, SystemIdentity::kMaxLocation);
    if (!ident.Sysop.empty()) remote.Sysop = CutText(ident.Sysop, SystemIdentity::kMaxSysop);
    remote.Phone = CutText(ident.Phone.empty() ? kUnpublishedPhone : ident.Phone, SystemIdentity::kMaxPhone);
    remote.NodelistFlags = CutText(ident.NodelistFlags, SystemIdentity::kMaxFlags);
  }

  void TakeChallenge() {
    if (!data_.Md5Challenge || g_options.NoEmsiMd5) return;
    g_session.Type = SessionType::kEmsiMd5;
    if (!g_call.WeCalled) challenges_.Remote = *data_.Md5Challenge;
  }

  // False when the remote claims to be this system.
  bool TakeAddresses() {
    RemoteAkaList& akas = g_call.RemoteAkas;
    std::optional<NetAddress> primary;
    bool good = true;
    for (const std::string& word : data_.Addresses) {
      if (word.empty() || akas.size() == kMaxRemoteAkas) break;
      const std::optional<NetAddress> address = ParseEmsiAddress(word);
      if (!address) continue;
      if (const std::optional<std::string> complaint = AddressComplaint(*address)) {
        LogEmsiReceive(*complaint);
        if (IsOwnAka(*address)) good = false;
        continue;
      }
      if (std::ranges::find(akas, *address, &RemoteAka::Address) == akas.end()) akas.push_back({*address});
      if (!primary) primary = address;
    }
    if (primary) g_call.Remote.Address = *primary;
    return good;
  }

  bool CheckPasswords() {
    if (!g_security->LoadForRemote()) return false;
    const std::optional<PasswordVerdict> verdict =
        g_security->CheckPasswords(challenges_.Own, TrimText(data_.Password));
    if (!verdict) return false;
    options_ = verdict->Options;
    g_session.SecureSession = verdict->Secure;
    if (options_.Has(PasswordFlag::kNoRequests)) g_session.RequestsRefusedForRemote = true;
    return true;
  }

  std::optional<ListedNode> LookUpCaller() {
    for (const RemoteAka& aka : g_call.RemoteAkas) {
      std::optional<ListedNode> node = LookupNode(aka.Address);
      EmsiSendHeartbeat();
      if (node) return node;
    }
    return std::nullopt;
  }

  bool IdentifyCaller() {
    SystemIdentity& remote = g_call.Remote;
    std::string flags =
        JoinFlagLists({remote.NodelistFlags, ModemFlagsFromConnect(g_modem.ModemResponseLine, line_.BitRate())});
    if (const std::optional<ListedNode> node = LookUpCaller()) {
      g_session.RemoteListed = true;
      flags = JoinFlagLists({flags, g_nodelist.NodeFlagText});
      if (remote.Location.empty()) remote.Location = TrimText(node->Location);
      if (remote.SystemName.empty()) remote.SystemName = TrimText(node->SystemName);
    } else if (const std::optional<std::string> refusal = UnlistedRefusal()) {
      LogEmsiReceive(*refusal);
      return false;
    }

    BuildLocalIdentity(data_.SiblingProduct ? NetAddress{} : g_call.FirstAddress());
    EmsiSendHeartbeat();
    ApplySessionDeny(flags);
    if (flags.starts_with(',')) flags.erase(0, 1);
    remote.NodelistFlags = CutText(flags, SystemIdentity::kMaxFlags);
    return true;
  }

  bool AgreeOnProtocol() {
    const SessionProtocol protocol = ChooseProtocol(data_.CompatibilityCodes);
    g_session.Protocol = protocol;
    g_session.ZmodemRealEscape =
        data_.ZmodemRealEscape && (protocol == SessionProtocol::kZedZap || protocol == SessionProtocol::kZmodem);
    if (protocol == SessionProtocol::kNone) LogEmsiReceive("? No compatible protocols");
    return protocol != SessionProtocol::kNone;
  }

  void TakeWishes() {
    const bool never = Contains(data_.CompatibilityCodes, "NRQ");
    const bool not_now = Contains(data_.LinkCodes, "HRQ");
    g_session.RemoteTakesRequests = !never && !not_now;
    if (g_call.WeCalled) {
      if (never || not_now) LogEmsiReceive(std::string("~ Remote refused file requests") + (never ? "" : " (hold)"));
      if (Contains(data_.LinkCodes, "HAT")) {
        g_session.NoMailForRemote = true;
        SetCallOutcome(CallOutcome::kHold);
        LogEmsiReceive("~ Remote refused mail");
      }
    } else if (Contains(data_.LinkCodes, "NPU")) {
      g_session.NoMailForRemote = true;
      LogEmsiReceive("~ Remote refused to pickup mail");
    } else if (Contains(data_.LinkCodes, "HXT")) {
      g_session.NoArcmailForRemote = true;
      LogEmsiReceive("~ Remote refused ARCmail");
    }
  }

  Connection& line_;
  const EmsiData data_;
  Md5Challenges& challenges_;
  Flags<PasswordFlag> options_;
  Deadline heartbeat_ = SetDeadline(kHeartbeatTenths);
};

}  // namespace

bool EmsiReceiveData(Connection& line, Md5Challenges& challenges, ConnectProgressWindow* window) {
  g_session.Type = SessionType::kEmsi;
  const std::optional<std::string> text = ReceiveEmsiPacket(line, challenges.Own, window);
  return text && PacketJudge(line, EmsiData::Decode(*text), challenges).Accept();
}

}  // namespace qx
