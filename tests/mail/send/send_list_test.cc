/*
 * Checks the list of files to be sent in a session, which is kept as variable-length records in a
 * work file. Entries are added through the global list and read back with Collect, which filters
 * them by category, so the tests cover both the bytes on disk and the choice made by flags.
 */
#include "mail/send/send_list.h"

#include <gtest/gtest.h>

#include "startup/config/directories.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using namespace std::string_literals;

class SendListTest : public testing::Test {
 protected:
  void SetUp() override {
    // Must come before EnsureSendList, which creates QXSNDLST.TMP in the work directory.
    g_directories.Work = directory_.Path();
    ASSERT_TRUE(EnsureSendList());
  }

  static void Add(const std::string& name, SendListFlags flags) {
    ASSERT_TRUE(g_send_list->SendListAdd({.FileName = name, .Flags = flags}));
  }

  // Joins the names, which are single letters here, so one string shows both which entries were
  // chosen and their order.
  static std::string Names(SendCategory category) {
    const std::vector<SendListEntry> entries = g_send_list->Collect(category).value();
    std::string names;
    for (const SendListEntry& entry : entries) names += entry.FileName;
    return names;
  }

  test::TempDir directory_;
};

TEST_F(SendListTest, RecordsKeepTheirLayoutAndATornOneFails) {
  ASSERT_TRUE(g_send_list->SendListAdd({"/a", "b", SendFlag::kPacket, 7}));
  Add("c", SendFlag::kHasSendAsName);
  const std::string bytes = directory_.Read("QXSNDLST.TMP");
  // A record starts with the count of bytes that follow: octal 15 is 13, made of 8 fixed bytes, 3
  // for "/a" with its length and 2 for "b". The second has 8 + 2 = 10, and its flags are zero
  // because kHasSendAsName is not kept without such a name. The s suffix keeps the embedded zero
  // bytes.
  EXPECT_EQ(bytes, "\15\0\0\x51\0\0\7\0\0\0\2/a\1b\12\0\0\0\0\0\0\0\0\0\1c"s);

  // One byte short, the last record is torn, and the whole Collect fails rather than returning the
  // intact first record.
  directory_.Write("QXSNDLST.TMP", bytes.substr(0, bytes.size() - 1));
  EXPECT_FALSE(g_send_list->Collect(SendCategory::kAll));
  EXPECT_EQ(g_send_list->Error(), KesErrorCode::kReadError);
  DisposeSendList();
  EXPECT_FALSE(directory_.Exists("QXSNDLST.TMP"));
}

// Capital letters mark entries that were sent. The packet x was attempted but not sent, and none
// of the categories below returns it. The poll marker m is no file to send, so it turns up only
// among the queue results.
TEST_F(SendListTest, CategoriesSelectByKindAndState) {
  const SendListFlags sent = SendFlag::kAttempted | SendFlag::kSent;
  Add("p", SendFlag::kPacket);
  Add("P", sent | SendFlag::kPacket);
  Add("x", SendFlag::kAttempted | SendFlag::kPacket);
  Add("r", SendFlag::kRequestList);
  Add("R", sent | SendFlag::kRequestList);
  Add("f", {});
  Add("m", SendFlag::kFromQueue | SendFlag::kPollMarker);
  Add("S", sent | SendFlag::kSpoolFile);
  EXPECT_EQ(Names(SendCategory::kPackets), "p");
  EXPECT_EQ(Names(SendCategory::kRequestLists), "r");
  EXPECT_EQ(Names(SendCategory::kUnsent), "prf");
  EXPECT_EQ(Names(SendCategory::kUnsentButRequestLists), "pf");
  EXPECT_EQ(Names(SendCategory::kTemporary), "pr");
  EXPECT_EQ(Names(SendCategory::kSentPackets), "P");
  EXPECT_EQ(Names(SendCategory::kQueueResults), "RmS");
}

// Size alone decides, whatever the bytes are: 60 is still empty, 61 is not.
TEST_F(SendListTest, OnlyAPacketWithoutMessagesIsEmpty) {
  Add(directory_.Write("60", std::string(60, 'x')), SendFlag::kPacket);
  Add(directory_.Write("61", std::string(61, 'x')), SendFlag::kPacket);
  ASSERT_TRUE(g_send_list->MarkEmptyPackets());
  const std::vector<SendListEntry> entries = g_send_list->Collect(SendCategory::kAll).value();
  EXPECT_TRUE(entries[0].Flags.Has(SendFlag::kEmptyPacket));
  EXPECT_FALSE(entries[1].Flags.Has(SendFlag::kEmptyPacket));
}

}  // namespace
}  // namespace qx
