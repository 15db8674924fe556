#include "session/handshake/fts1_identification.h"

#include "foundation/status/call_state.h"
#include "foundation/status/product_names.h"
#include "foundation/status/session_window.h"
#include "foundation/text/strings.h"
#include "line/modem/modem_state.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/nodelist.h"
#include "mail/format/packet.h"
#include "mail/outbound/work_files.h"
#include "platform/code_page.h"
#include "session/handshake/flag_lists.h"
#include "session/handshake/security_manager.h"
#include "session/handshake/session_policy.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "transfer/support/connection.h"

namespace qx {
namespace {

// A type 2.2 header (FSC-0045) has this mark in the place of the baud rate, and its point in that of the year.
constexpr uint16_t kType22Mark = 2;
constexpr size_t kType22DomainOffset = 38;
constexpr size_t kType22DomainSize = 8;

void Report(std::string_view text) { TheSessionWindow().LogLine(text); }

uint16_t GuessZone(uint16_t net) {
  for (const NetAddress& aka : g_system.AkaTable) {
    if (aka.Net == net && aka.Zone != 0) return aka.Zone;
  }
  return g_system.MainAddress().Zone;
}

// The hook that asks for the identification hands down no connection, and the transfer that calls it is on the port.
int LineRate() { return PortConnection().BitRate(); }

// False when the caller is unlisted and refused for that.
bool LookUpCaller(const NetAddress& address) {
  SystemIdentity& remote = g_call.Remote;
  remote.NodelistFlags = ModemFlagsFromConnect(g_modem.ModemResponseLine, LineRate());
  if (const std::optional<ListedNode> node = LookupNode(address, PhoneLookup::kPriced)) {
    g_session.RemoteListed = true;
    remote.SystemName = TrimTrailing(node->SystemName);
    remote.Location = TrimText(node->Location);
    remote.Sysop = node->Sysop;
    remote.Phone = CutText(node->Phone, SystemIdentity::kMaxPhone);
    remote.NodelistFlags =
        CutText(JoinFlagLists({remote.NodelistFlags, g_nodelist.NodeFlagText}), SystemIdentity::kMaxFlags);
    return true;
  }
  remote.SystemName = kUnlistedName;
  const std::optional<std::string> refusal = UnlistedRefusal();
  if (refusal) Report(*refusal + "(" + g_call.RemoteAddressText + ")");
  return !refusal;
}

bool IdentifyCaller(const PacketOrigin& origin) {
  NetAddress address = origin.Address;
  if (address.Zone == 0 && !g_options.NoFts1Zz) address.Zone = GuessZone(address.Net);
  g_call.RemoteAkas = {{address}};
  g_call.RemoteAddressText = AddressToText(address);
  g_call.Remote.Address = address;
  if (!origin.Domain.empty()) g_call.Remote.Domain = "@" + origin.Domain;
  g_session.PacketIdentified = true;

  if (const std::optional<std::string> complaint = AddressComplaint(address)) {
    Report(*complaint);
    return false;
  }
  return LookUpCaller(address) && g_security->LoadForRemote();
}

void MakeSessionSecure() {
  TheSessionWindow().SetSecure(true);
  Report("- Password protected mail session");
  if (g_session.SecureSession) return;
  g_session.SecureSession = true;
  g_call.Direction += kSecureSuffix;
  ChooseInboundDirectory();
}

}  // namespace

PacketOrigin PacketOrigin::Decode(ByteSpan packet_header) {
  const PacketHeader header = PacketHeader::Decode(packet_header);
  PacketOrigin origin{
      .Address = {.Net = header.OrigNet, .Node = header.OrigNode},
      .Password = header.Password,
      .ProductCode = header.ProductCodeLow,
  };
  if (header.Baud == kType22Mark) {
    origin.Address.Zone = header.OrigZoneQ;
    origin.Address.Point = header.Year;
    const std::string domain = ByteReader(packet_header).At(kType22DomainOffset).Asciiz(kType22DomainSize);
    origin.Domain = TrimTrailing(RemoveChars(domain, kControlChars));
  } else if ((header.CapabilityWord & PacketHeader::kCapabilityType2Plus) != 0 &&
             (header.CapabilityCopy & PacketHeader::kCapabilityType2PlusSwapped) != 0) {
    origin.Address.Zone = header.OrigZone;
    origin.Address.Point = header.OrigPoint;
    origin.ProductCode = static_cast<uint16_t>(header.ProductCodeHigh << 8 | header.ProductCodeLow);
    origin.MajorVersion = header.RevisionMajor;
    origin.MinorVersion = header.RevisionMinor;
  }
  return origin;
}

bool IdentifyRemoteFromPacket(ByteSpan packet_header) {
  const PacketOrigin origin = PacketOrigin::Decode(packet_header);
  RemoteProductName(origin.ProductCode, origin.MajorVersion, origin.MinorVersion);
  if (!g_call.WeCalled && !IdentifyCaller(origin)) return false;

  g_call.Remote.Password = LowerCaseStr(origin.Password);
  const std::optional<PasswordVerdict> verdict = g_security->CheckPasswords();
  if (!verdict) return false;
  if (!g_call.WeCalled && verdict->Options.Has(PasswordFlag::kNoMail)) {
    Report("? Refused traffic (NOMAIL) from " + g_call.RemoteAddressText);
    return false;
  }
  if (verdict->Options.Has(PasswordFlag::kNoRequests)) g_session.RequestsRefusedForRemote = true;
  if (verdict->Secure) MakeSessionSecure();
  TheSessionWindow().MarkStatusDirty();

  g_call.Local.Password = g_security->FirstPassword();
  if (!g_call.WeCalled) {
    ApplySessionDeny(g_call.Remote.NodelistFlags);
    CreateNodeSessionSemaphores(1);
  }
  g_session.RequestsAllowed = RequestsAllowedNow(LineRate());
  return true;
}

}  // namespace qx
