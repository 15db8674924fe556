// The facts of the current call and of its session. They live this low because the session window, the transfers, the
// packer and the history read them. The folders that write each are named beside it; for what the layers below the
// session learn and report to it, the operations at the end give the change a name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/text/net_address.h"
#include "platform/clock.h"

namespace qx {

// The handshake of a session. The values appear in the activity monitor and the history.
enum class SessionType : int32_t {
  kNone = 0,
  kEmsi = 1,
  kFts1 = 2,
  kDietIfna = 3,  // YooHoo, then SEAlink
  kZedZap = 4,    // YooHoo, then the Zmodem family
  kEmsiMd5 = 5,
  kFax = 100,
};

// The transfer protocol that the handshake agreed on.
enum class SessionProtocol : int32_t {
  kNone = 0,
  kSeaLink = 1,
  kZedZap = 2,
  kZmodem = 3,
  kDirectZap = 4,
  kFts1 = 5,
};

constexpr bool IsEmsi(SessionType type) { return type == SessionType::kEmsi || type == SessionType::kEmsiMd5; }

constexpr bool IsXmodemFamily(SessionProtocol protocol) {
  return protocol == SessionProtocol::kSeaLink || protocol == SessionProtocol::kFts1;
}

// Who one side of a session is. Writers cut each text to its limit, which is that of the remote information file.
struct SystemIdentity {
  static constexpr size_t kMaxSystemName = 80;
  static constexpr size_t kMaxSysop = 80;
  static constexpr size_t kMaxLocation = 40;
  static constexpr size_t kMaxPhone = 26;
  static constexpr size_t kMaxDomain = 29;
  static constexpr size_t kMaxFlags = 51;
  static constexpr size_t kMaxTzUtc = 5;
  static constexpr size_t kMaxMailerTag = 31;
  static constexpr size_t kMaxPassword = 17;

  std::string SystemName;
  std::string Sysop;
  std::string Location;
  std::string Phone;
  std::string Domain;  // the remote's begins with "@", ours does not
  int32_t Speed = 0;
  std::string NodelistFlags;  // separated by commas
  NetAddress Address;
  UnixTime Time = 0;  // that side's wall clock at the start of the session; 0 when not told
  std::string TzUtc;
  std::string MailerTag;
  std::string Password;  // ours: the one presented, which also goes into packet headers; the remote's: as received
};

struct RemoteAka {
  NetAddress Address;
  bool Denied = false;  // by the route file: nothing is sent to it in this session
};

// The remote's addresses in the order presented. Until its handshake arrives, a called system has the one dialled.
using RemoteAkaList = std::vector<RemoteAka>;
inline constexpr size_t kMaxRemoteAkas = 100;

inline constexpr std::string_view kSecureSuffix = " (Secure)";

// What is known about the call before its session starts, and what outlives the session.
struct CallState {
  // The remote's first address; all zero while it is unknown.
  NetAddress FirstAddress() const { return RemoteAkas.empty() ? NetAddress{} : RemoteAkas.front().Address; }

  bool WeCalled = false;
  bool PickupAll = true;        // when calling, ask for the mail waiting for us; set by the events and the console
  bool PresentAllAkas = false;  // EMSI lists every own address; set by the configuration and the console
  bool OperatorAbort = false;   // Esc, Alt-X or Alt-Q ended the call or one of its transfers
  bool CallAborted = false;     // the operator or a lost carrier ended the call

  SystemIdentity Local;
  SystemIdentity Remote;
  RemoteAkaList RemoteAkas;
  std::string RemoteAddressText;  // of the first address
  int PresentedAka = 0;           // the entry of the own addresses that the remote was shown; 0 again at each event

  std::string Direction;         // "INBOUND" or "OUTBOUND", with kSecureSuffix once a password has matched
  std::string ConnectSpeedText;  // the connect rate; "1200/75" for the split rate
  uint16_t CostPerMinute = 0;    // of the called node, as the nodelist lookup gives it; 0 on an answered call
};
// Written by: console/menu, foundation/status, mail/events, session/call, session/fax, session/handshake, session/loop,
// startup/config, terminal/dial, terminal/login, terminal/state, terminal/transfer, transfer/support.
inline CallState g_call;

// What one session settles. The session driver starts every session with a fresh one.
struct SessionState {
  static constexpr size_t kMaxRemoteMailerText = 40;

  SessionType Type = SessionType::kNone;
  SessionProtocol Protocol = SessionProtocol::kNone;
  UnixTime SessionStartTime = 0;
  std::string RemoteMailerText;  // the remote's program and version

  bool SessionEstablished = false;  // a handshake succeeded
  bool SecureSession = false;       // a session password matched
  bool RemoteListed = false;        // found in the nodelist, or called by us
  bool TimeSourceRemote = false;    // our clock may be set from the remote's
  bool PacketIdentified = false;    // an FTS-1 caller's first packet has named it
  bool DeniedAddresses = false;     // the route file denies at least one of the remote's addresses
  bool NoResponse = false;          // the called system answered none of our offers

  bool RequestsAllowed = false;           // we serve file requests in this session
  bool RequestsRefusedForRemote = false;  // its password record forbids them
  bool RemoteTakesRequests = false;       // it serves ours
  bool OwnRequestsSent = false;           // a request list of ours went out
  bool OwnRequestsUnanswered = false;     // the batch that was to answer them broke off: they wait for the next call
  bool NoMailForRemote = false;           // it refused to take mail
  bool NoArcmailForRemote = false;        // it refused compressed mail

  bool ZmodemRealEscape = false;  // Zmodem escapes 0x7F and 0xFF

  // Not to be used in this session: by a start-up option or by the called system's password record.
  bool EmsiOff = false;
  bool Fts1Off = false;
  bool ZedZapOff = false;
  bool YooHooOff = false;
};
// Written by: foundation/status, script, script/commands, session/call, session/fax, session/handshake, session/loop,
// terminal/dial, terminal/login, terminal/state, terminal/transfer, transfer/xmodem.
inline SessionState g_session;

// Nothing that the last session agreed on, least of all our password, holds for the next remote.
inline void ForgetLastSession() {
  g_session = {};
  g_call.Local.Password.clear();
}

// Esc, Alt-X or Alt-Q ended the call or one of its transfers.
inline void NoteOperatorAbort() { g_call.OperatorAbort = true; }

// The remote's program and version, as a transfer or a handshake learnt them.
inline void NoteRemoteMailerText(std::string text) { g_session.RemoteMailerText = std::move(text); }

// A request list of ours went out.
inline void NoteOwnRequestsSent() { g_session.OwnRequestsSent = true; }

}  // namespace qx
