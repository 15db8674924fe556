/*
 * Checks what is put together for a remote system once it is connected: packets, attached files,
 * file requests and queue entries. A test writes messages or queue entries, has the message base
 * scanned, calls Connect() and then looks at the send list, the files it names and the log. The
 * global send list and call state are what the packer and the helpers share, so Contents() and
 * Names() make sense only after a Connect() that succeeded. The clock stands still at a fixed time
 * because dates go into the packets.
 */
#include "mail/send/packer.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/status/call_state.h"
#include "foundation/text/strings.h"
#include "foundation/time/time_zone.h"
#include "mail/format/packet.h"
#include "mail/queue/file_queue.h"
#include "mail/send/packed_message.h"
#include "mail/send/queued_files.h"
#include "platform/host_path.h"
#include "support/fake_clock.h"
#include "support/file_faults.h"
#include "support/outbound_station.h"

namespace qx {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using Status = FileQueueStatus;

// kLocal marks mail written at this station. The tests for mail in transit leave it out.
constexpr Flags<MsgAttribute> kCrash = MsgAttribute::kLocal | MsgAttribute::kCrash;
constexpr Flags<MsgAttribute> kAttach = kCrash | MsgAttribute::kFileAttached;

class PackerTest : public testing::Test, protected test::OutboundStation {
 protected:
  // Reads the file of the first entry in the category and no other; at() throws if there is none.
  static std::string Contents(SendCategory category) {
    return std::string(AsText(ReadWholeFile(g_send_list->Collect(category)->at(0).FileName).value()));
  }

  // The names of the list's entries; a packet is "packet" or "empty".
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const SendListEntry& entry : SendListEntries()) {
      if (entry.Flags.Has(SendFlag::kPacket)) {
        names.emplace_back(entry.Flags.Has(SendFlag::kEmptyPacket) ? "empty" : "packet");
      } else {
        names.push_back(FileNamePart(entry.FileName) + (entry.SendAsName.empty() ? "" : " as " + entry.SendAsName));
      }
    }
    return names;
  }

  // Twenty minutes past midnight, so that a conversion to UTC one hour back also changes the date.
  test::FakeClock clock_{{1997, 3, 6, 0, 20, 30}};
};

TEST_F(PackerTest, PacketHoldsOwnAndForwardedMail) {
  // Lets mail from 280/5 pass through here, and the message for 290/7 travels with the call to
  // 290/0.
  SetRoutes("QUALIFY *\r\nFORWARD-TO *");
  g_time_zone = TimeZone{"0100", -3600};
  g_call.Local.Password = "LONGSECRET";
  WriteMessage(1, {.To = "290/0", .Subject = "Own  "});
  WriteMessage(2, {.To = "290/7", .Attribute = MsgAttribute::kPrivate, .Text = "No end", .From = "280/5"});
  RescanAndPrepare();
  ASSERT_TRUE(Connect({"290/0"}, PackScope::kExistingBundles));

  // The part both messages have in common: date, addressee and sender, each closed by a zero byte.
  const std::string names = "05 Mar 97  09:07:03\0Bob\0Alice\0"s;
  const std::string packet = Contents(SendCategory::kPackets);
  const PacketHeader header = PacketHeader::Decode(AsBytes(packet));
  EXPECT_TRUE(header.OrigNode == 1 && header.DestNet == 290 && header.DestZone == 2 && header.Month == 2);
  EXPECT_EQ(header.Password, "LONGSECR");
  // Blanks at the end of the subject go, and a text without a final line end gets one. Only the
  // message in transit is given a Via line, with the time in UTC: 00:20:30 on 6 March less 3600
  // seconds is 23:20:30 on 5 March. Two zero bytes close the packet.
  EXPECT_EQ(packet.substr(PacketHeader::kSize),
            "\2\0\1\0\0\0\x18\1\x22\1\x80\0\0\0"s + names + "Own\0Body\r\0"s +  //
                "\2\0\5\0\7\0\x18\1\x22\1\x81\0\0\0"s + names + "Hello\0No end\r"s +
                "\1Via 2:280/1@fidonet @19970305.232030.UTC Tolvarend/2 2.26\r\0\0\0"s);
  EXPECT_THAT(SendListEntries()[0].SendAsName, testing::MatchesRegex("[0-9a-f]{8}\\.pkt"));
}

TEST(PackedMessageTest, FieldsAreCleanedForTheLine) {
  // Packs one message and returns what follows its fixed header, with each zero byte shown as a
  // bar. The two empty fields between date and subject are the names.
  const auto fields = [](Flags<MsgAttribute> attribute, std::string_view date, std::string_view subject,
                         const std::string& text) {
    OutgoingMessage message{.Text = text};
    message.Header.Attribute = attribute;
    std::ranges::copy(date, message.Header.DateTime.Raw.begin());
    message.Header.Subject.Set(subject);
    return ReplaceChar(PackMessage(message).substr(PackedMsgHeader::kSize), '\0', '|');
  };
  // The raw date has 20 characters and no end; 19 are kept, which leaves room for the closing
  // zero.
  EXPECT_EQ(fields({}, "Wed  5 Mar 97 09:07x", "", ""), "Wed  5 Mar 97 09:07|||||");
  EXPECT_EQ(fields({}, "05 Mar 97 \xB0\xFF", "a\\b", "\1TFA: x\rT\r\1END"), "05 Mar 97|||a\\b|\1TFA: x\rT\r\1END\r|");
  // Paths are cut to bare names. Of the TFA lines only those go that start a line and carry a
  // name: x, and y at the end without a line end. The empty one and the one behind an "a" stay.
  EXPECT_EQ(fields(kAttach, "", "c:\\a\\x  /b/y z:w ", "T\n\1TFA: x\r\1TFA: \ra\1TFA: z\r\1TFA: y"),
            "|||x y w|T\n\1TFA: \ra\1TFA: z\r|");
  EXPECT_EQ(fields(MsgAttribute::kFileRequest, "", "a~_b", ""), "|||a b||");
  // Passwords and what follows a comma are left as they are, even with colons and slashes in them.
  // "/d/" has no file name, so it is dropped together with its password.
  EXPECT_EQ(fields(MsgAttribute::kFileUpdateRequest, "", "c:\\a\\x !p:w\\1  /b/y,s:t/2 z:w /d/ !e /f/g ", ""),
            "|||x !p:w\\1 y,s:t/2 w g||");
}

TEST_F(PackerTest, AttachedFilesFollowTheirPacket) {
  WriteMessage(1, {"290/7", kAttach, "/x/One.txt  /x/two"});
  WriteMessage(2, {"290/7", kAttach, "/x/stored", "TFA KFS TFS", "\1TFA: Long name.zip\rBody\r"});
  WriteMessage(3, {.To = "290/7", .Attribute = kAttach, .Subject = "/x/0000.MO0", .Sender = "ARCmail"});
  WriteMessage(4, {"280/5", MsgAttribute::kLocal | MsgAttribute::kHoldForPickup});
  RescanAndPrepare();
  // An address that is given twice is served once; only 280/5 adds a second packet.
  ASSERT_TRUE(Connect({"290/7", "280/5", "290/7"}));

  EXPECT_THAT(Names(), ElementsAre("packet", "One.txt", "two", "stored as Long name.zip", "0000.MO0", "packet"));
  const std::vector<SendListEntry> entries = SendListEntries();
  // With both KFS and TFS on the message, the file is marked to be killed. The reference is the
  // number of the message, 2.
  EXPECT_EQ(entries[3].Flags, SendFlag::kKillWhenSettled | SendFlag::kHasSendAsName);
  EXPECT_EQ(entries[3].Reference, 2);
  EXPECT_NE(entries[0].SendAsName, entries[5].SendAsName);
  // The long name reaches the other side as the name to send under and is taken out of the text.
  // The ARCmail message only brings its file along and is not packed itself.
  EXPECT_THAT(Contents(SendCategory::kPackets),
              AllOf(HasSubstr("\0One.txt two\0"s), HasSubstr("Long name.zip\0\1FLAGS TFA KFS TFS\rBody\r\0"s),
                    Not(HasSubstr("ARCmail"))));
}

TEST_F(PackerTest, HeldMailGoesOnlyToACallerThatIsNotDenied) {
  WriteMessage(1, {"280/5", MsgAttribute::kLocal | MsgAttribute::kHoldForPickup});
  RescanAndPrepare();
  ASSERT_TRUE(Connect({"280/5"}, PackScope::kExistingBundles));
  // The first call packed existing bundles only, which leaves held mail out. Now all waiting mail
  // is asked for, and the denied address alone keeps it back.
  g_call.RemoteAkas[0].Denied = true;
  ASSERT_TRUE(PackMailForRemote(StatusMode::kLogOnly, PackScope::kAllWaitingMail));
  EXPECT_THAT(Names(), testing::IsEmpty());
}

TEST_F(PackerTest, RequestsAreCollectedInOneList) {
  const std::string local = Write("files/news.txt", "old");
  // The subject is split at blanks, so "~_" stands for a blank within a name and "~'" for a comma
  // within a password.
  WriteMessage(1, {"290/7", kCrash | MsgAttribute::kFileRequest, "A.ZIP !pw B~_C,x~'y D"});
  WriteMessage(2, {"290/7", kCrash | MsgAttribute::kFileUpdateRequest, Path("files/n*.txt") + " " + Path("gone")});
  Enqueue("290/7", Status::kFReq, "FILES", "qpw");
  RescanAndPrepare();

  ASSERT_TRUE(Connect({"290/7"}));
  // The list is named after the remote address in hexadecimal: net 290 is 0122 and node 7 is 0007.
  EXPECT_THAT(Names(), ElementsAre("packet", "01220007.^00 as 01220007.req", "FILES"));
  // An update request carries the time of the local file. Without a local file there is no time to
  // send, and it becomes a plain request.
  EXPECT_EQ(
      Contents(SendCategory::kRequestLists),
      "A.ZIP !pw\r\nB C !x,y\r\nD\r\nn*.txt +" + std::to_string(*KesGetFileTime(local)) + "\r\ngone\r\nFILES !qpw\r\n");
  EXPECT_THAT(Log(), AllOf(HasSubstr("Requesting B C"), HasSubstr("Update requesting " + Path("files/n*.txt")),
                           HasSubstr("GONE: No target exists")));
  EXPECT_THAT(Contents(SendCategory::kPackets), HasSubstr("\0n*.txt gone\0"s));
  EndSession();

  // Nothing was sent in the first session, so the same requests are collected once more. This form
  // keeps the full local path of an update request.
  ASSERT_TRUE(Connect({"290/7"}, PackScope::kAllWaitingMail, RequestForm::kBark));
  EXPECT_EQ(Contents(SendCategory::kRequestLists),
            "\1A.ZIP\0pw\r\1B C\0x,y\r\1D\r\2"s + Path("files/n*.txt") + "\r\2" + Path("gone") + "\r\1FILES\0qpw\r"s);
}

TEST_F(PackerTest, RequestInTransitIsNotMadeOurs) {
  // The request comes from 280/5 and is passed on as mail. Treating it as our own would look up
  // local files for a stranger and send a request list.
  WriteMessage(1, {.To = "290/7", .Attribute = MsgAttribute::kFileUpdateRequest, .Subject = "/etc/*", .From = "280/5"});
  RescanAndPrepare();
  ASSERT_TRUE(Connect({"290/7"}));
  EXPECT_THAT(Names(), ElementsAre("packet"));
}

TEST_F(PackerTest, QueueEntriesAreExpandedAndOnlyNewOnesAddedLater) {
  for (const char* name : {"a.txt", "b.txt", "1.spl", "locked.spl"}) Write("files/"s + name, "x");
  Write("files/empty.txt", "");
  KesSetFileAttr(Path("files/locked.spl"), KesFileAttr::kReadOnly);
  Enqueue("290/7", Status::kFile, Path("files/*.txt"));
  Enqueue("290/7", Status::kSpool, Path("files/*.spl"));
  Enqueue("290/7", Status::kFile | Status::kKfs, Path("files/?.txt"));
  Enqueue("290/7", Status::kFile, Path("files/*.none"));
  Enqueue("290/7", Status::kFile, Path("files/a.txt"), "other");
  Enqueue("290/7", {});
  Enqueue("280/5", Status::kFile, Path("files/b.txt"));
  ASSERT_TRUE(Connect({"290/7"}));
  // Patterns are expanded without the empty and the read-only file. "?.txt" finds only files
  // already listed and "*.none" finds none, so both stay as patterns. The same file under another
  // name is listed again, and an entry without a status is a poll.
  EXPECT_THAT(Names(), ElementsAre("a.txt", "b.txt", "1.spl", "?.txt", "*.none", "a.txt as other", "poll"));

  Remove("files/1.spl");
  Write("files/2.spl", "x");
  Enqueue("290/7", Status::kFReq, "TOOLATE");
  Enqueue("290/7", Status::kFile, Path("files/late"));
  // The spool pattern is expanded anew and finds 2.spl, and "late" was queued meanwhile. The
  // request is not counted, as it comes too late for this session.
  EXPECT_EQ(QueueNewFilesForRemote(), 2);
  EXPECT_EQ(g_send_list->SendListFindNext(SendCategory::kUnsent)->FileName, Path("files/2.spl"));
  EXPECT_EQ(g_send_list->SendListFindNext(SendCategory::kUnsent)->FileName, Path("files/late"));
  Remove("files/2.spl");
  EXPECT_EQ(QueueNewFilesForRemote(), 0);
}

TEST_F(PackerTest, ChangedAndVanishedMessagesAreSkipped) {
  for (uint32_t number : {1, 2}) WriteMessage(number, {"290/7", kCrash});
  RescanAndPrepare();
  // Done after the scan, so the index still holds the old header. Its checksum no longer fits, and
  // the message must not go to 290/7.
  WriteMessage(1, {"280/5", kCrash, "For someone else"});
  Remove("MSG/2.MSG");
  ASSERT_TRUE(Connect({"290/7"}));
  EXPECT_THAT(Names(), ElementsAre("empty"));
  // No more than the packet header and the two closing zero bytes.
  EXPECT_EQ(Contents(SendCategory::kPackets).size(), 60);
  EXPECT_THAT(Log(), HasSubstr("1.MSG: Message skipped (header CRC mismatch)"));
  EXPECT_TRUE(Exists("SYS/QXRESCAN.NOW"));
}

TEST_F(PackerTest, FailureLeavesNoSendList) {
  WriteMessage(1, {"290/7", kCrash});
  for (const auto& [operation, file] : {std::pair{FileOperation::kRead, "1.MSG"},
                                        {FileOperation::kWrite, ".PKT"},
                                        {FileOperation::kClose, ".PKT"},
                                        {FileOperation::kWrite, "QXSNDLST"}}) {
    RescanAndPrepare();
    // Removed so that the check at the end of the round sees a file made by this failure and not
    // an earlier one.
    KesDeleteFile(Path("SYS/QXRESCAN.NOW"));
    test::FileFaults faults;
    faults.Fail(operation, file, KesErrorCode::kWriteError);
    EXPECT_FALSE(Connect({"290/7"})) << file;
    EXPECT_FALSE(g_send_list || Exists("SYS/QXSNDLST.TMP") || Exists("SYS/QXSCAN.0")) << file;
    EXPECT_TRUE(Exists("SYS/QXRESCAN.NOW")) << file;  // which clears away the packet that was begun
  }
}

TEST_F(PackerTest, FilesWithPasswordsAreForTheOwnerOnly) {
  // With a umask of 077 even a file created with 0666 would end up as 0600. At 0 the mode shows
  // what the program itself asked for.
  umask(0);
  Enqueue("290/7", FileQueueStatus::kFReq | FileQueueStatus::kSecondText, "FILES", "secret");
  RescanAndPrepare();
  ASSERT_TRUE(Connect({"290/7"}));
  const std::vector<SendListEntry> entries = SendListEntries();
  for (const std::string& path : {entries.at(0).FileName, entries.at(1).FileName, FileQueuePath()}) {
    struct stat status {};
    ASSERT_EQ(stat(HostPath(path).c_str(), &status), 0) << path;
    EXPECT_EQ(status.st_mode & ACCESSPERMS, 0600) << path;
  }
}

}  // namespace
}  // namespace qx
