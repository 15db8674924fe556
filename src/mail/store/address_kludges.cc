/*
 * Starts from the header's nets and nodes, places both addresses in our main zone with point 0,
 * and refines them as Apply is fed one kludge line after another. The seen flags close a kind of
 * line once it has been used, and a usable INTL line also closes MSGID. The zone found in a MSGID
 * is kept apart and laid over the addresses only when they are read.
 */
#include "mail/store/address_kludges.h"

#include <limits>
#include <optional>
#include <string>

#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "mail/format/kludges.h"
#include "startup/config/system_setup.h"

namespace qx {
namespace {

uint16_t MainZone() { return g_system.MainAddress().Zone; }

bool SameNetAndNode(const NetAddress& a, const NetAddress& b) { return a.Net == b.Net && a.Node == b.Node; }

// The range is checked before the value is narrowed to 16 bits: 65535 passes, while 65536 would
// otherwise wrap round to point 0.
std::optional<uint16_t> ParsePoint(std::string_view value) {
  const std::optional<int32_t> point = ParseInteger(value);
  if (!point || *point < 0 || *point > std::numeric_limits<uint16_t>::max()) return std::nullopt;
  return *point;
}

// The point is kept, because an FMPT or TOPT line may have come before the INTL line and set it
// already.
void TakeNode(NetAddress& address, const NetAddress& node) {
  address = {node.Zone, node.Net, node.Node, address.Point};
}

}  // namespace

AddressKludges::AddressKludges(const StoredMsgHeader& header)
    : destination_{MainZone(), header.DestNet, header.DestNode, 0},
      origin_{MainZone(), header.OrigNet, header.OrigNode, 0},
      stated_origin_(origin_) {}

AddressKludges::Applied AddressKludges::Apply(std::string_view line) {
  const auto value_after = [line](std::string_view prefix) { return TrimText(line.substr(prefix.size())); };
  if (!msgid_seen_ && line.starts_with(kMsgIdPrefix)) {
    ApplyMsgId(value_after(kMsgIdPrefix));
    return Applied::kMsgId;
  }
  if (!intl_seen_ && line.starts_with(kIntlPrefix)) {
    ApplyIntl(value_after(kIntlPrefix));
    return Applied::kIntl;
  }
  if (!fmpt_seen_ && line.starts_with(kFmptPrefix)) {
    const std::optional<uint16_t> point = ParsePoint(value_after(kFmptPrefix));
    origin_.Point = stated_origin_.Point = point.value_or(0);
    // An unusable value leaves point 0 and the flag clear, so that a later FMPT line can still
    // supply the point.
    fmpt_seen_ = point.has_value();
    return Applied::kFmpt;
  }
  if (!topt_seen_ && line.starts_with(kToptPrefix)) {
    const std::optional<uint16_t> point = ParsePoint(value_after(kToptPrefix));
    destination_.Point = point.value_or(0);
    topt_seen_ = point.has_value();
    return Applied::kTopt;
  }
  return Applied::kNothing;
}

void AddressKludges::ApplyMsgId(std::string_view value) {
  msgid_seen_ = true;
  const std::optional<NetAddress> address = ParseAddress(Contains(value, '@') ? value : RemoveChar(value, '#'), 0);
  // The zone is believed only when the MSGID names the net and node of the header's origin, since
  // another system's zone says nothing about this sender.
  if (address && SameNetAndNode(*address, origin_)) msgid_zone_ = address->Zone;
}

void AddressKludges::ApplyIntl(std::string_view value) {
  const size_t blank = value.find(' ');
  if (blank == std::string_view::npos) return;
  const std::optional<NetAddress> to = ParseAddress(value.substr(0, blank), 0);
  const std::optional<NetAddress> from = ParseAddress(value.substr(blank + 1), 0);
  // Without a zone on both sides the line changes nothing, and a later INTL line is still tried.
  if (!to || !from || to->Zone == 0 || from->Zone == 0) return;
  intl_seen_ = msgid_seen_ = true;
  // The zones of the INTL line win. A zone left here from an earlier MSGID would replace them in
  // InMsgIdZone.
  msgid_zone_ = 0;
  TakeNode(stated_origin_, *from);

  // Mail for another zone that is addressed to our zone's gate stays addressed to the gate, which has no points.
  if (destination_.Net == MainZone() && destination_.Node == to->Zone) {
    // With main zone 2 and an INTL destination in zone 1, mail whose header says 2/1 stays at
    // 2:2/1. The flag stops a later TOPT line from giving the gate a point.
    destination_.Point = 0;
    topt_seen_ = true;
  } else {
    TakeNode(destination_, *to);
  }
  // Likewise, the header of mail that came through a gate names the gate.
  if (SameNetAndNode(origin_, *from)) {
    TakeNode(origin_, *from);
  } else {
    origin_.Point = 0;
    fmpt_seen_ = true;
  }
}

NetAddress AddressKludges::InMsgIdZone(NetAddress address) const {
  if (msgid_zone_ != 0) address.Zone = msgid_zone_;
  return address;
}

}  // namespace qx
