#include "foundation/process/program.h"
#include "foundation/status/call_state.h"
#include "foundation/status/product_names.h"
#include "foundation/text/numbers.h"
#include "mail/outbound/call_list.h"
#include "platform/code_page.h"
#include "session/handshake/emsi_data.h"
#include "session/handshake/emsi_handshake.h"
#include "session/handshake/emsi_link.h"
#include "session/handshake/handshake_line.h"
#include "session/handshake/security_manager.h"
#include "session/handshake/session_policy.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "transfer/support/connection.h"
#include "transfer/support/msgid.h"

namespace qx {
namespace {

constexpr std::string_view kNoCommonProtocol = "NCP";

std::string AddressWord(const NetAddress& address) {
  return AddressToText(address) + (g_options.NoDomain ? "" : ZoneDomainSuffix(address.Zone));
}

std::vector<std::string> OwnAddresses() {
  std::vector<std::string> words{AddressWord(g_call.Local.Address)};
  if (!g_call.PresentAllAkas) return words;
  for (size_t i = 0; i < g_system.AkaTable.size(); ++i) {
    const NetAddress& aka = g_system.AkaTable[i];
    if (aka.Net != 0 && static_cast<int>(i) != g_call.PresentedAka) words.push_back(AddressWord(aka));
  }
  return words;
}

std::string LinkCodes() {
  std::string codes = "8N1";
  if (g_call.WeCalled) codes += g_call.PickupAll ? ",PUA" : ",NPU";
  if (!g_session.RequestsAllowed && !RequestsRefused()) codes += ",HRQ";
  return codes;
}

// The caller offers; the answering side names the one it has chosen.
std::string_view ProtocolCodes() {
  if (g_call.WeCalled) return g_options.EzMod ? "ZMO,SLK,ZRE" : "ZAP,ZMO,SLK,ZRE";
  switch (g_session.Protocol) {
    case SessionProtocol::kDirectZap:
      return "DZA";
    case SessionProtocol::kZedZap:
      return "ZAP";
    case SessionProtocol::kZmodem:
      return "ZMO";
    case SessionProtocol::kSeaLink:
      return "SLK";
    default:
      return kNoCommonProtocol;
  }
}

std::string CompatibilityCodes() {
  return std::string(ProtocolCodes()) + ",XMA,ARC" + (!g_session.RequestsAllowed && RequestsRefused() ? ",NRQ" : "");
}

EmsiData OwnData(const Md5Challenges& challenges) {
  const SystemIdentity& local = g_call.Local;
  EmsiData data{
      .Addresses = OwnAddresses(),
      .Password = local.Password,
      .LinkCodes = LinkCodes(),
      .CompatibilityCodes = CompatibilityCodes(),
      .ProductCode = LowerCaseStr(ByteToHex(kOwnProductCode)),
      .ProductName = std::string(kProductId),
      .Version = std::string(kProgramVersion),
      .Ident = EmsiIdent{local.SystemName, local.Location, g_system.SysopName, local.Phone, std::to_string(local.Speed),
                         local.NodelistFlags},
      .Time = local.Time,
      .TzUtc = local.TzUtc,
      .ZmodemRealEscape = g_call.WeCalled || g_session.ZmodemRealEscape,
  };
  if (!challenges.Remote.empty()) {
    data.Password = Md5Response(challenges.Remote, local.Password);
    data.Md5Challenge = challenges.Own;
  }
  return data;
}

}  // namespace

bool EmsiSendData(Connection& line, const Md5Challenges& challenges, ConnectProgressWindow* window) {
  g_call.Local.Password = g_call.WeCalled ? g_security->FirstPassword() : g_security->GetPassword();
  const bool protocol_agreed = ProtocolCodes() != kNoCommonProtocol;
  if (!protocol_agreed) {
    ReportHandshake(window, "? No compatible protocols");
    SetCallOutcome(CallOutcome::kUndialable);
  }
  const std::optional<std::string> text = OwnData(challenges).Encode();
  return text && SendEmsiPacket(line, *text, window) && protocol_agreed;
}

}  // namespace qx
