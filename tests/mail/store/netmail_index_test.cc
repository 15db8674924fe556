/*
 * Tests the in-memory index of stored messages and what relies on it: the choice of numbers for
 * new messages, and the list that tells whether a file is still attached to one. The tests share
 * the global index, so those that fill it first give it a known state with Reset or Restore.
 * Knowledge about a message can come from the index or from the folder on disk, and several tests
 * make the two differ on purpose.
 */
#include "mail/store/netmail_index.h"

#include <gtest/gtest.h>

#include "mail/store/file_info_list.h"
#include "mail/store/netmail_folder.h"
#include "support/file_faults.h"
#include "support/mail_folder.h"

namespace qx {
namespace {

class NetmailIndexTest : public testing::Test {
 protected:
  static uint32_t CreateMessage() {
    NewMsgFile file;
    EXPECT_TRUE(file.CreateNextMsgFile() && file.Finish());
    return file.Number();
  }

  test::MailFolder folder_;
  NetmailIndex& index_ = g_netmail_index;
};

TEST_F(NetmailIndexTest, FindsMessagesAddedBehindPseudoEntries) {
  // There is room for four entries, two messages and two polls, so message 7 is refused and must
  // not be found afterwards.
  index_.Reset(4);
  ASSERT_TRUE(index_.AddMsgEntry({.Number = 5}));
  ASSERT_TRUE(index_.AddPollDescriptor({2, 280, 1, 0}));
  ASSERT_TRUE(index_.AddPollDescriptor({2, 280, 2, 0}));
  ASSERT_TRUE(index_.AddMsgEntry({.Number = 6}));
  EXPECT_FALSE(index_.AddMsgEntry({.Number = 7}));

  EXPECT_EQ(index_.FindMsgEntry(6), &index_.Entries()[3]);
  EXPECT_EQ(index_.FindMsgEntry(7), nullptr);
  const OutboundMsgEntry* poll = index_.FindMsgEntry(kFirstPseudoNumber + 1);
  ASSERT_NE(poll, nullptr);
  EXPECT_EQ(poll->RouteTo.Node, 2);
  EXPECT_EQ(poll->RouteFlags.bits(), 0xA1U);
  EXPECT_EQ(poll->Attribute.bits(), 0x0502);
  EXPECT_EQ(poll->KludgeFlags.bits(), 0x81U);
}

TEST_F(NetmailIndexTest, RestoredEntriesKeepTheirNumbersTaken) {
  folder_.WriteMessage(3, {});
  const std::vector<OutboundMsgEntry> entries = {
      {.Number = 3, .Locked = true}, {.Number = 8}, {.Number = kFirstPseudoNumber}};
  index_.Restore(10, entries, 1, IndexStatus::kNewFax);
  EXPECT_TRUE(index_.NewFaxReceived());
  EXPECT_EQ(index_.EntriesWithout({}).size(), 2U);
  // The folder ends at 3 but the index knows of 8, so the new message gets 9. The pseudo entry
  // does not count as a message number.
  EXPECT_EQ(CreateMessage(), 9U);
  ASSERT_TRUE(index_.AddPollDescriptor({2, 280, 1, 0}));
  EXPECT_EQ(index_.Entries().back().Number, kFirstPseudoNumber + 1);
}

TEST_F(NetmailIndexTest, NewMessagesTakeTheNextFreeNumber) {
  EXPECT_EQ(NextFreeMsgNumber(), 1U);
  for (const char* name : {"MSG/1.MSG", "MSG/7.msg", "MSG/12A.MSG", "MSG/README.TXT"}) folder_.Write(name, "x");
  // 7.msg counts in spite of its lower case, while 12A.MSG is no number; hence 8.
  EXPECT_EQ(CreateMessage(), 8U);
  folder_.Write("MSG/9.msg", "by another program");
  EXPECT_EQ(CreateMessage(), 10U);
  EXPECT_EQ(folder_.Read("MSG/9.msg"), "by another program");
}

TEST_F(NetmailIndexTest, AFileStaysAttachedUnlessItsMessagesAreKnownToBeSent) {
  FileInfoListReader list;
  EXPECT_FALSE(list.Open());
  EXPECT_TRUE(list.IsStillAttached("ANY", 0));

  // Message 3 is known only to the index, 4 to neither side, and 5 has a file that cannot be read.
  // Only a message known to be sent releases its file, so 4 and 5 keep theirs.
  index_.Reset(1);
  ASSERT_TRUE(index_.AddMsgEntry({.Attribute = MsgAttribute::kSent, .Number = 3}));
  folder_.WriteMessage(1, {});
  folder_.WriteMessage(2, {.Attribute = MsgAttribute::kSent});
  folder_.WriteMessage(5, {.Attribute = MsgAttribute::kSent});
  uint32_t number = 0;
  for (const char* name : {"un;sent", "sent", "deleted", "vanished", "unreadable"})
    ASSERT_TRUE(AppendFileInfoLine(++number, name));
  ASSERT_TRUE(list.Open());

  test::FileFaults faults;
  faults.Fail(FileOperation::kRead, "5.MSG", KesErrorCode::kReadError);
  EXPECT_TRUE(list.IsStillAttached("Un;Sent", 0));
  // The second argument names a message to leave out: without message 1 nothing holds this file.
  EXPECT_FALSE(list.IsStillAttached("un;sent", 1));
  EXPECT_FALSE(list.IsStillAttached("sent", 0));
  EXPECT_FALSE(list.IsStillAttached("deleted", 0));
  EXPECT_TRUE(list.IsStillAttached("vanished", 0));
  EXPECT_TRUE(list.IsStillAttached("unreadable", 0));
}

}  // namespace
}  // namespace qx
