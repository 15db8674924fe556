// The handshakes alone, each on a line in memory, from the state that the session driver leaves to them.
#include <algorithm>

#include "foundation/status/call_state.h"
#include "fuzz/remote.h"
#include "fuzz/targets.h"
#include "line/modem/modem_state.h"
#include "session/handshake/emsi_handshake.h"
#include "session/handshake/handshake_line.h"
#include "session/handshake/local_identity.h"
#include "session/handshake/md5_challenge.h"
#include "session/handshake/security_manager.h"
#include "session/handshake/session_policy.h"
#include "session/handshake/yoohoo_handshake.h"
#include "startup/config/options.h"

namespace qx::test {
namespace {

// The one system with a session password, BRAVO.
constexpr NetAddress kBravo{2, 280, 2, 0};
constexpr int kGreetingTenths = 100;

// A call that we placed is to Bravo; one that we answered is from a stranger.
void PrepareHandshake(const FuzzInput& input, Connection& line) {
  g_modem.ModemResponseLine = input.Says("noisy") ? "CONNECT 33600" : "CONNECT 33600/ARQ/V42B";
  g_options.EmsiDebug = input.Says("debug");
  g_options.NoEmsiMd5 = input.Says("nomd5");
  g_session.ZedZapOff = input.Says("nozap");
  g_call.WeCalled = input.Says("calling");
  OpenSecurityManager();
  if (g_call.WeCalled) {
    g_call.Remote = {.SystemName = "Bravo Station", .Address = kBravo};
    g_call.RemoteAkas = {{kBravo}};
    Require(g_security->LoadForRemote(), "the password file is read");
  }
  g_session.RequestsAllowed = RequestsAllowedNow(line.BitRate());
  BuildLocalIdentity(g_call.FirstAddress());
}

// The remote's challenge comes before the packets on a call that we placed, in what the opening reads.
std::string ReceiveChallenge(Connection& line) {
  EmsiCollector collected;
  while (const std::optional<uint8_t> byte = ReadBefore(line, SetDeadline(kGreetingTenths), nullptr)) {
    collected.Add(*byte);
    if (BeginsMd5Challenge(collected.Text())) return ReceiveMd5Challenge(line, collected.Text(), nullptr);
  }
  return {};
}

// Whatever the remote has said, what we know of it fits the remote information file, and an accepted session is with
// a remote that may have one.
void RequireSoundRemote(bool accepted) {
  const SystemIdentity& remote = g_call.Remote;
  Require(remote.SystemName.size() <= SystemIdentity::kMaxSystemName &&
              remote.Sysop.size() <= SystemIdentity::kMaxSysop &&
              remote.Location.size() <= SystemIdentity::kMaxLocation &&
              remote.Phone.size() <= SystemIdentity::kMaxPhone && remote.Domain.size() <= SystemIdentity::kMaxDomain &&
              remote.NodelistFlags.size() <= SystemIdentity::kMaxFlags &&
              remote.MailerTag.size() <= SystemIdentity::kMaxMailerTag &&
              remote.Password.size() <= SystemIdentity::kMaxPassword &&
              g_session.RemoteMailerText.size() <= SessionState::kMaxRemoteMailerText,
          "each text of the remote is cut to its limit");
  Require(g_call.RemoteAkas.size() <= kMaxRemoteAkas, "the remote has no more addresses than it may");
  Require(!g_session.SecureSession ||
              std::ranges::any_of(g_call.RemoteAkas, [](const RemoteAka& aka) { return aka.Address == kBravo; }),
          "a session is secure only for the system with a password");
  if (!accepted) return;
  Require(g_session.Protocol != SessionProtocol::kNone, "an accepted session has a protocol");
  Require(!g_call.RemoteAkas.empty() &&
              std::ranges::none_of(g_call.RemoteAkas,
                                   [](const RemoteAka& aka) { return AddressComplaint(aka.Address).has_value(); }),
          "an accepted remote has addresses, none of them ours or incomplete");
}

}  // namespace

void FuzzEmsiHandshake(const FuzzInput& input, FuzzStation& /*station*/) {
  Remote remote(input.Turns(), Remote::Start::kOnline, Remote::Wire::kMemory);
  Connection& line = remote.Line();
  PrepareHandshake(input, line);
  Md5Challenges challenges{.Own = MakeMd5Challenge()};
  bool accepted = false;
  if (g_call.WeCalled) {
    if (!challenges.Own.empty()) challenges.Remote = ReceiveChallenge(line);
    accepted = EmsiSendData(line, challenges, nullptr) && EmsiReceiveData(line, challenges, nullptr);
  } else {
    accepted = EmsiReceiveData(line, challenges, nullptr) && EmsiSendData(line, challenges, nullptr);
  }
  RequireSoundRemote(accepted);
}

void FuzzYooHooHandshake(const FuzzInput& input, FuzzStation& /*station*/) {
  Remote remote(input.Turns(), Remote::Start::kOnline, Remote::Wire::kMemory);
  Connection& line = remote.Line();
  PrepareHandshake(input, line);
  RequireSoundRemote(YooHooHandshake(line, nullptr));
}

}  // namespace qx::test
