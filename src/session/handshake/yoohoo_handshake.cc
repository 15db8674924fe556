#include "session/handshake/yoohoo_handshake.h"

#include "foundation/process/program.h"
#include "foundation/status/call_state.h"
#include "foundation/status/product_names.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "line/modem/modem_state.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/nodelist.h"
#include "mail/outbound/call_list.h"
#include "platform/code_page.h"
#include "session/handshake/flag_lists.h"
#include "session/handshake/handshake_line.h"
#include "session/handshake/local_identity.h"
#include "session/handshake/security_manager.h"
#include "session/handshake/session_policy.h"
#include "session/handshake/yoohoo_link.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"

namespace qx {
namespace {

// A hello holds no longer name, so a nodelist entry that does knows better.
constexpr size_t kMaxHelloSysop = 19;

Flags<HelloCapability> OwnCapabilities() {
  Flags<HelloCapability> capabilities = HelloCapability::kDietIfna;
  capabilities.Set(HelloCapability::kZedZip, !g_session.ZedZapOff);
  capabilities.Set(HelloCapability::kZedZap, !g_session.ZedZapOff && !g_options.EzMod);
  capabilities.Set(HelloCapability::kDomain, !g_call.Local.Domain.empty());
  capabilities.Set(HelloCapability::kFileRequests, g_session.RequestsAllowed);
  return capabilities;
}

bool SendOwnHello(Connection& line, ConnectProgressWindow* window) {
  g_call.Local.Password = g_security->FirstPassword();
  const YooHooHello hello{
      .ProductCode = kOwnProductCode,
      .MajorVersion = kVersionMajor,
      .MinorVersion = kVersionMinor,
      .SystemName = g_call.Local.SystemName,
      .Domain = g_call.Local.Domain,
      .Sysop = TrimTrailing(g_system.SysopName),
      .Address = g_call.Local.Address,
      .Password = g_call.Local.Password,
      .Capabilities = OwnCapabilities(),
  };
  return YooHooSendHello(line, hello, window);
}

// Decides on a session from the remote's hello.
class HelloJudge {
 public:
  HelloJudge(Connection& line, YooHooHello hello, ConnectProgressWindow* window)
      : line_(line), hello_(std::move(hello)), window_(window) {}

  bool Accept() {
    TakeIdentity();
    if (!g_call.WeCalled && !IdentifyCaller()) return false;
    const std::optional<PasswordVerdict> verdict = g_security->CheckPasswords();
    if (!verdict) return false;
    g_session.SecureSession = verdict->Secure;
    if (!AgreeOnProtocol()) return false;
    if (!g_call.WeCalled && verdict->Options.Has(PasswordFlag::kNoMail)) {
      Report("? Refused traffic (NOMAIL)");
      return false;
    }
    g_session.RequestsAllowed = RequestsAllowedNow(line_.BitRate());
    return true;
  }

 private:
  void Report(std::string_view text) { ReportHandshake(window_, text); }

  void TakeIdentity() {
    SystemIdentity& remote = g_call.Remote;
    remote.Address = hello_.Address;
    g_call.RemoteAddressText = AddressToText(hello_.Address);
    if (hello_.Address.Zone == 0) Report("- No zone information presented by remote");

    remote.NodelistFlags = JoinFlagLists({ModemFlagsFromConnect(g_modem.ModemResponseLine, line_.BitRate())});
    if (!g_call.WeCalled || !hello_.SystemName.empty()) {
      remote.SystemName = hello_.SystemName;
      remote.Domain = hello_.Domain.empty() ? "" : "@" + hello_.Domain;
    }
    if (remote.Sysop.size() <= kMaxHelloSysop) remote.Sysop = hello_.Sysop;
    remote.Password = LowerCaseStr(hello_.Password);

    Report("+ " + remote.SystemName + ", " + g_call.RemoteAddressText + remote.Domain);
    Report("~ SysOp: " + hello_.Sysop);
    Report(RemoteProductName(hello_.ProductCode, hello_.MajorVersion, hello_.MinorVersion));
  }

  bool IdentifyCaller() {
    if (const std::optional<std::string> complaint = AddressComplaint(hello_.Address)) {
      Report(*complaint);
      return false;
    }
    g_call.RemoteAkas = {{hello_.Address}};

    SystemIdentity& remote = g_call.Remote;
    std::string flags = remote.NodelistFlags;
    if (const std::optional<ListedNode> node = LookupNode(hello_.Address)) {
      g_session.RemoteListed = true;
      flags = JoinFlagLists({flags, g_nodelist.NodeFlagText});
      remote.NodelistFlags = CutText(flags, SystemIdentity::kMaxFlags);
      if (remote.SystemName == kUnlistedName) remote.SystemName = node->SystemName;
      remote.Phone = CutText(node->Phone, SystemIdentity::kMaxPhone);
      remote.Location = TrimText(node->Location);
    } else if (const std::optional<std::string> refusal = UnlistedRefusal()) {
      Report(*refusal);
      return false;
    }

    if (!g_security->LoadForRemote()) return false;
    g_session.RequestsRefusedForRemote = g_security->FirstOptions().Has(PasswordFlag::kNoRequests);
    BuildLocalIdentity(hello_.Address);
    ApplySessionDeny(flags);
    return true;
  }

  SessionProtocol ChooseProtocol() const {
    const Flags<HelloCapability> offered = hello_.Capabilities;
    if (!g_session.ZedZapOff) {
      if (offered.Has(HelloCapability::kZedZap)) return SessionProtocol::kZedZap;
      if (offered.Has(HelloCapability::kZedZip)) return SessionProtocol::kZmodem;
    }
    return offered.Has(HelloCapability::kDietIfna) ? SessionProtocol::kSeaLink : SessionProtocol::kNone;
  }

  bool AgreeOnProtocol() {
    g_session.Protocol = ChooseProtocol();
    g_session.RemoteTakesRequests = hello_.Capabilities.Has(HelloCapability::kFileRequests);
    if (g_session.Protocol == SessionProtocol::kNone) {
      ReportIfSecure();
      Report("- sType: FTS-6/??? (CAP=" + WordToHex(hello_.Capabilities.bits()) + ")");
      Report("? No compatible protocols");
      if (g_call.WeCalled) SetCallOutcome(CallOutcome::kFinished);
      return false;
    }
    g_session.Type = g_session.Protocol == SessionProtocol::kSeaLink ? SessionType::kDietIfna : SessionType::kZedZap;
    Report("- sType: " + std::string(SessionTypeName(g_session.Type)));
    if (g_call.WeCalled && !g_session.RemoteTakesRequests) Report("~ Remote refused file requests");
    ReportIfSecure();
    return true;
  }

  void ReportIfSecure() {
    if (g_session.SecureSession) Report("- Password protected mail session");
  }

  Connection& line_;
  const YooHooHello hello_;
  ConnectProgressWindow* const window_;
};

bool AcceptRemoteHello(Connection& line, ConnectProgressWindow* window) {
  std::optional<YooHooHello> hello = YooHooReceiveHello(line, window);
  return hello && HelloJudge(line, std::move(*hello), window).Accept();
}

}  // namespace

bool YooHooHandshake(Connection& line, ConnectProgressWindow* window) {
  if (g_call.WeCalled) {
    ReportHandshake(window, "Sending handshake packet");
    line.PurgeInput();
    return SendOwnHello(line, window) && AcceptRemoteHello(line, window);
  }
  ReportHandshake(window, "  Receiving handshake packet");
  if (!AcceptRemoteHello(line, window) || !SendOwnHello(line, window)) return false;
  ReportHandshake(window, "  Sent handshake packet");
  return true;
}

}  // namespace qx
