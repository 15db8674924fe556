/*
 * Fills g_call.Local, the identity shown to the remote, from the configuration and the own address
 * picked for the remote's zone and net, cutting the configured texts to the SystemIdentity limits.
 */
#include "session/handshake/local_identity.h"

#include "foundation/status/call_state.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "foundation/time/time_zone.h"
#include "line/nodelist/own_address.h"
#include "startup/config/system_setup.h"
#include "transfer/support/msgid.h"

namespace qx {

void BuildLocalIdentity(const NetAddress& remote) {
  const NetAddress& place = remote.Zone == 0 ? g_system.MainAddress() : remote;
  g_call.PresentedAka = SelectAkaForRemote(place.Zone, place.Net);

  // substr(1) below drops the first character of the suffix and would throw on an empty one, hence
  // the test there.
  const std::string suffix = ZoneDomainSuffix(g_aka.ChosenAka.Zone);
  // Assigns the whole record, so members not named here, the password among them, lose what an
  // earlier call left.
  g_call.Local = {
      .SystemName = CutText(ExpandMacros(g_system.SystemName), SystemIdentity::kMaxSystemName),
      .Location = CutText(ExpandMacros(g_system.Location), SystemIdentity::kMaxLocation),
      .Phone = CutText(ExpandMacros(g_system.Phone), SystemIdentity::kMaxPhone),
      .Domain = suffix.empty() ? "" : suffix.substr(1, SystemIdentity::kMaxDomain),
      .Speed = g_system.MaxLineSpeed,
      .NodelistFlags = CutText(ExpandMacros(g_system.NodelistFlags), SystemIdentity::kMaxFlags),
      .Address = g_aka.ChosenAka,
      .Time = g_session.SessionStartTime,
      .TzUtc = g_time_zone ? g_time_zone->Text : "",
  };
}

}  // namespace qx
