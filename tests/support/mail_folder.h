// A station's directories and log for tests of the mail code, and mail to put into them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/net_address.h"
#include "mail/format/stored_message.h"
#include "mail/queue/file_queue_entry.h"
#include "support/temp_dir.h"

namespace qx::test {

inline constexpr NetAddress kOwnAddress{2, 280, 10, 0};

struct TestMessage {
  NetAddress Origin = kOwnAddress;  // only the nets and nodes go into a header
  NetAddress Destination{2, 280, 20, 0};
  Flags<MsgAttribute> Attribute = MsgAttribute::kLocal;
  std::string From = "Ann";
  std::string To = "Bob";
  std::string Subject = "Hello";
  std::string Date = "05 Mar 97  09:07:03";
  std::string Text = "Text\r";
  uint16_t ReplyTo = 0;
  uint16_t NextReply = 0;
};

// A whole packet with these messages.
std::string MakePacket(const std::vector<TestMessage>& messages);

// Sets g_directories to the folders SYS, MSG, IN, SECURE and OUT, gives the station kOwnAddress, opens the log, and
// makes ExitWithReason end the process with the errorlevel.
class MailFolder : public TempDir {
 public:
  MailFolder();
  ~MailFolder();

  void WriteMessage(uint32_t number, const TestMessage& message) const;
  StoredMsgHeader MessageHeader(uint32_t number) const;
  std::string MessageText(uint32_t number) const;

  // Appends to the static queue, and returns the entry's position.
  static int32_t Enqueue(FileQueueEntry entry);
  static std::vector<FileQueueEntry> QueueEntries();

  // The lines logged since the last call, without their time.
  std::vector<std::string> TakeLog();

 private:
  size_t log_taken_ = 0;
};

}  // namespace qx::test
