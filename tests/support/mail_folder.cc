/*
 * Sets up a station in a temporary folder and converts test messages to and from the files that
 * the mail code uses. The constructor points the global directories at the new folders and then
 * opens the log, which TakeLog hands out piece by piece. MakeHeader serves stored messages and
 * packets alike, so both carry the same fields.
 */
#include "support/mail_folder.h"

#include <gtest/gtest.h>

#include "foundation/log/log.h"
#include "foundation/process/exit.h"
#include "foundation/text/strings.h"
#include "mail/format/packet.h"
#include "mail/queue/file_queue.h"
#include "platform/host_path.h"
#include "startup/config/system_setup.h"
#include "startup/exit.h"

namespace qx::test {
namespace {

constexpr std::string_view kLogName = "MAIL.LOG";
constexpr DateTimeRec kWritten{1997, 3, 5, 9, 7, 3};

std::string MessageName(uint32_t number) { return "MSG/" + std::to_string(number) + ".MSG"; }

StoredMsgHeader MakeHeader(const TestMessage& message) {
  StoredMsgHeader header{.DestNode = message.Destination.Node,
                         .OrigNode = message.Origin.Node,
                         .OrigNet = message.Origin.Net,
                         .DestNet = message.Destination.Net,
                         .ReplyTo = message.ReplyTo,
                         .Attribute = message.Attribute,
                         .NextReply = message.NextReply};
  header.FromUserName.Set(message.From);
  header.ToUserName.Set(message.To);
  header.Subject.Set(message.Subject);
  header.DateTime.Set(message.Date);
  return header;
}

}  // namespace

// The packet header comes first, then for each message its header and five fields that each end in
// a null byte, and at last two null bytes that close the packet.
std::string MakePacket(const std::vector<TestMessage>& messages) {
  std::string packet(AsText(MakePacketHeader({2, 280, 20, 0}, kOwnAddress, "", kWritten).Encode()));
  for (const TestMessage& message : messages) {
    PackedMsgHeader header = MakePackedMsgHeader(MakeHeader(message));
    // Puts in the test's attribute as given, whatever the conversion from the stored header made
    // of it.
    header.Attribute = message.Attribute;
    packet += AsText(header.Encode());
    for (const std::string& field : {message.Date, message.To, message.From, message.Subject, message.Text}) {
      packet += field + '\0';
    }
  }
  // The length is given because a literal would end at its first null byte.
  return packet + std::string(2, '\0');
}

MailFolder::MailFolder() {
  const auto directory = [this](std::string_view name) { return UpperCaseStr(ProgramPath(MakeDir(name))); };
  g_directories.System = g_directories.Semaphore = g_directories.Work = g_directories.Nodelist = directory("SYS");
  g_directories.Netmail = directory("MSG");
  g_directories.Inbound = g_directories.CurrentInbound = directory("IN");
  g_directories.SecureInbound = directory("SECURE");
  g_directories.Outbound = directory("OUT");
  g_system.AkaTable[0] = kOwnAddress;

  // The name and the level have to be set before OpenLog.
  g_log_settings.FileName = Path(kLogName);
  g_log_settings.LogLevelMask = kLogEverything;
  OpenLog(false);
  BufferLogWrites();
  g_exit_sequence_hook.Wire([](ExitReason reason, std::string_view) {
    // The log is closed here because Halt ends the process, and the destructor will not run.
    CloseLog();
    Halt(kReportedExit + LevelOf(reason));
  });
}

// The body of this destructor runs before that of TempDir, so the log is closed before the base
// class goes.
MailFolder::~MailFolder() { CloseLog(); }

void MailFolder::WriteMessage(uint32_t number, const TestMessage& message) const {
  // The text follows the header directly and gets a closing null byte, which MessageText returns
  // as well.
  Write(MessageName(number), std::string(AsText(MakeHeader(message).Encode())) + message.Text + '\0');
}

StoredMsgHeader MailFolder::MessageHeader(uint32_t number) const {
  return StoredMsgHeader::Decode(AsBytes(Read(MessageName(number))));
}

std::string MailFolder::MessageText(uint32_t number) const {
  return Read(MessageName(number)).erase(0, StoredMsgHeader::kSize);
}

int32_t MailFolder::Enqueue(FileQueueEntry entry) {
  FileQueue queue;
  EXPECT_EQ(queue.Open(FileQueue::Access::kShared), FileQueue::OpenResult::kOpen);
  EXPECT_TRUE(queue.Append(entry));
  // Position is read after Append, from this function's own copy of the entry; the caller's entry
  // does not change.
  return entry.Position;
}

std::vector<FileQueueEntry> MailFolder::QueueEntries() {
  FileQueue queue;
  EXPECT_EQ(queue.Open(FileQueue::Access::kShared), FileQueue::OpenResult::kOpen);
  std::vector<FileQueueEntry> entries;
  while (const std::optional<FileQueueEntry> entry = queue.ReadNext({})) entries.push_back(*entry);
  // The loop ends when ReadNext gives nothing; this check tells a failure from the end of the
  // queue.
  EXPECT_FALSE(queue.Failed());
  return entries;
}

std::vector<std::string> MailFolder::TakeLog() {
  constexpr size_t kTimeSize = std::string_view("hh:mm:ss  ").size();
  // Log writes are buffered, so they are committed before the file is read.
  CommitLog();
  const std::string log = Read(kLogName);
  std::vector<std::string> lines;
  // exchange gives the old length and stores the new one. With 200 bytes taken before and 260 now,
  // only the last 60 are split into lines.
  for (std::string& line : SplitWords(log.substr(std::exchange(log_taken_, log.size())), "\r\n")) {
    // The class is one character, which may take more than one byte.
    if (!line.starts_with("--")) lines.push_back(line.erase(line.find(' ', 1) + 1, kTimeSize));
  }
  return lines;
}

}  // namespace qx::test
