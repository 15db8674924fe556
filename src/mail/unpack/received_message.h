#pragma once

#include <string>
#include <string_view>

#include "mail/format/stored_message.h"
#include "mail/store/outbound_msg_entry.h"

namespace qx {

// A message on its way from a packet into the NetMail folder.
struct ReceivedMessage {
  bool InTransit() const { return Header.Attribute.Has(MsgAttribute::kInTransit); }
  bool HasFile() const { return Header.Attribute.Has(MsgAttribute::kFileAttached); }

  // The entry under which the message goes into the index once it is stored with this number.
  OutboundMsgEntry MakeEntry(uint32_t number, Flags<RouteFlag> route_flags) const;

  StoredMsgHeader Header;
  NetAddress Destination;
  NetAddress Origin;
  NetAddress StatedOrigin;  // for the log
  Flags<KludgeFlag> KludgeFlags;

  // The stored text is made of these, in this order. The FLAGS line lacks its CR.
  std::string FlagsLine;
  std::string TfaLine;
  std::string Notice;
  std::string Text;  // the first piece, without the FLAGS and TFA lines it came with

  std::string AddressLines;  // its INTL, FMPT and TOPT lines, for the messages made for further attached files
};

// Reads the kludge lines of the first piece of text, and takes from the message whatever a remote may not ask for.
ReceivedMessage MakeReceivedMessage(const StoredMsgHeader& header, std::string_view first_piece);

// Tells whether a text holds anything but kludge lines and white space.
class TextDetector {
 public:
  void Feed(std::string_view piece);
  bool HasText() const { return has_text_; }

 private:
  bool in_kludge_ = false;
  bool has_text_ = false;
};

}  // namespace qx
