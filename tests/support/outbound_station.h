#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "mail/queue/file_queue_entry.h"
#include "mail/send/packer.h"
#include "mail/send/send_list.h"
#include "mail/store/outbound_msg_entry.h"
#include "support/mail_folder.h"

namespace qx::test {

// Zone 2 is understood.
NetAddress Addr(std::string_view text);

struct Letter {
  std::string To;
  Flags<MsgAttribute> Attribute = MsgAttribute::kLocal;
  std::string Subject = "Hello";
  std::string Kludge = {};  // The words of a FLAGS line.
  std::string Text = "Body\r";
  std::string From = "2:280/1";
  std::string Sender = "Alice";
  uint16_t ReplyTo = 0;
  uint16_t NextReply = 0;
};

// The station 2:280/1, in this process, with the further directory "files". Its route file qualifies
// every system, every call costs 50, and its nodelist has:
//
//   2/0 zone, 28/0 region
//   280/0 host   /1 us   /5 CM
//                /100 hub   /101, with the points .1 (has a phone) and .2   /102 private   /103 down
//                /200 hub without a phone   /201
//   290/0 host   /7   /8 on hold
class OutboundStation : public MailFolder {
 public:
  OutboundStation();
  ~OutboundStation();

  void SetRoutes(std::string_view statements) const;
  void WriteMessage(uint32_t number, const Letter& letter) const;
  bool HasMessage(uint32_t number) const;

  // Returns the position of the new queue entry.
  static int32_t Enqueue(std::string_view to, Flags<FileQueueStatus> status, const std::string& name = {},
                         const std::string& second_text = {});
  static Flags<FileQueueStatus> QueueStatus(int32_t position);

  static void RescanAndPrepare();
  static OutboundMsgEntry& Entry(uint32_t number);

  // The message numbers in the system's bundle that are not cancelled.
  static std::vector<uint32_t> Bundled(std::string_view system);

  // Starts a session with these addresses and packs its mail.
  [[nodiscard]] static bool Connect(std::initializer_list<std::string_view> addresses,
                                    PackScope scope = PackScope::kAllWaitingMail,
                                    RequestForm form = RequestForm::kText);
  static std::vector<SendListEntry> SendListEntries();

  // Plays the transfer: every file counts as sent, but those whose name ends as one of the two lists says.
  static void PretendToSend(std::initializer_list<std::string_view> unreadable = {},
                            std::initializer_list<std::string_view> not_reached = {});

  // The post-session update, and what the main loop clears after a call.
  static void EndSession();

  std::string Log() const;
};

}  // namespace qx::test
