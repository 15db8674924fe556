#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/text/net_address.h"
#include "mail/format/stored_message.h"

namespace qx {

// Works out the full addresses of a message from the nets and nodes of its header and from its MSGID, INTL, FMPT and
// TOPT lines. The unpacker and the folder scan share it, so that they agree on where a message goes.
class AddressKludges {
 public:
  enum class Applied { kNothing, kMsgId, kIntl, kFmpt, kTopt };

  explicit AddressKludges(const StoredMsgHeader& header);

  // Takes a kludge line without its CR. Of each kind, only the first usable line counts.
  Applied Apply(std::string_view line);

  NetAddress Destination() const { return InMsgIdZone(destination_); }
  NetAddress Origin() const { return InMsgIdZone(origin_); }

  // The origin as the kludges state it, also where they contradict the header.
  NetAddress StatedOrigin() const { return InMsgIdZone(stated_origin_); }

 private:
  void ApplyMsgId(std::string_view value);
  void ApplyIntl(std::string_view value);
  NetAddress InMsgIdZone(NetAddress address) const;

  NetAddress destination_;
  NetAddress origin_;
  NetAddress stated_origin_;
  uint16_t msgid_zone_ = 0;  // stands in for a missing INTL line
  bool msgid_seen_ = false;
  bool intl_seen_ = false;
  bool fmpt_seen_ = false;
  bool topt_seen_ = false;
};

}  // namespace qx
