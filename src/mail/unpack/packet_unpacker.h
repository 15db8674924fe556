#pragma once

#include <optional>
#include <string>

#include "mail/history/mail_history.h"
#include "mail/store/netmail_folder.h"
#include "mail/unpack/file_attaches.h"
#include "mail/unpack/packet_reader.h"
#include "mail/unpack/received_list_reader.h"

namespace qx {

// What one run of the unpacker has found, over all its packets.
struct UnpackTotals {
  int Messages = 0;
  bool NormalMail = false;  // addressed to this system
  bool CrashMail = false;   // likewise
  bool IndexFull = false;
  std::optional<CalledThisEvent> Called;  // read when it is first needed
};

enum class PacketOutcome {
  kFinished,    // deleted, or set aside as damaged
  kConference,  // holds conference mail and was not touched
  kLeft,        // stays, to be unpacked again from its start
  kStopRun,     // stays, and other packets would fare no better
};

// Stores the messages of one packet in the NetMail folder and the index. Every failure is shown.
class PacketUnpacker {
 public:
  // `list` is given for a packet of the received-files list, in which its attached files are then looked up.
  PacketUnpacker(const std::string& directory, const std::string& name, ReceivedListReader* list, UnpackTotals& totals)
      : directory_(directory), path_(directory + name), list_(list), totals_(totals) {}

  PacketOutcome UnpackPacket(int64_t size);

 private:
  // These return how the packet ends, or none when it goes on.
  using Ending = std::optional<PacketOutcome>;
  Ending UnpackMessage(const StoredMsgHeader& header);
  Ending StoreSplitMessages(FileAttaches& attaches, Flags<RouteFlag> route_flags);

  bool HoldsConferenceMail();
  bool CopyText(const ReceivedMessage& message, NewMsgFile& file, TextDetector& detector);
  Flags<RouteFlag> Dispatch(const ReceivedMessage& message);
  Flags<RouteFlag> TransitRouteFlags(const ReceivedMessage& message);
  bool Enter(const ReceivedMessage& message, uint32_t number, Flags<RouteFlag> route_flags);
  PacketOutcome FinishPacket();
  // Says what is wrong with the packet, as the reader found it.
  std::string Damage() const;
  PacketOutcome SetAsideDamaged(std::optional<std::string> damage = std::nullopt);
  void MarkAsSpent() const;

  std::string directory_;
  std::string path_;
  ReceivedListReader* list_;
  UnpackTotals& totals_;
  PacketReader reader_;
  bool stored_any_ = false;
};

}  // namespace qx
