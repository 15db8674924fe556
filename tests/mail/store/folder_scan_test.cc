/*
 * Checks how a scan turns the message folder and the file queue into the index of outbound mail.
 * Tests write messages with chosen attributes and FLAGS lines, scan, and then look at the entries,
 * the indicator bits, the log and the list of attached files that the scan writes alongside.
 * Configuration and event flags are globals and must be set before the scan that should heed them.
 * The last tests cover scans that break off, which must not leave working files behind.
 */
#include "mail/store/folder_scan.h"

#include <gmock/gmock.h>

#include "foundation/files/file_ops.h"
#include "foundation/status/event_state.h"
#include "mail/store/file_info_list.h"
#include "mail/store/netmail_folder.h"
#include "mail/store/netmail_index.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "support/file_faults.h"
#include "support/mail_folder.h"
#include "support/operator.h"

namespace qx {
namespace {

using enum MsgAttribute;
using test::kOwnAddress;
using testing::Contains;
using testing::ElementsAre;

// Not our own address, so mail that comes from here is either in transit or addressed to us.
constexpr NetAddress kStranger{2, 5020, 1, 0};

class FolderScanTest : public testing::Test {
 protected:
  // Writes number 1 each time, so a further call replaces the earlier message. The result is null
  // if the scan did not enter it.
  const OutboundMsgEntry* Scan(const test::TestMessage& message) {
    folder_.WriteMessage(1, message);
    ScanNetmailFolder();
    return g_netmail_index.FindMsgEntry(1);
  }

  test::MailFolder folder_;
};

// Of these files only 9 and 10 become entries, ordered by number although 10 was written first. 11
// is already sent, 12 and 13 are locked, by file attribute and by LOK, and 010.MSG repeats a
// number. 14.MSG is too short to be a message but still uses up its number, so the next one is 15.
TEST_F(FolderScanTest, EntersOutboundMailInOrderAndListsItsFiles) {
  folder_.WriteMessage(10, {.Text = "\1INTL 3:633/1 2:280/10\r\n\1TOPT 4\r\nText\r\1FLAGS PVT HLD KFS RRQ\r"});
  folder_.WriteMessage(9, {.Attribute = kLocal | kFileAttached, .Subject = "c:\\a.zip  b.zip"});
  folder_.WriteMessage(11, {.Attribute = kLocal | kFileAttached | kSent, .Subject = "sent.zip"});
  folder_.WriteMessage(12, {.Attribute = kLocal | kFileAttached, .Subject = "locked.zip"});
  folder_.WriteMessage(13, {.Text = "\1FLAGS LOK\r"});
  folder_.Write("MSG/010.MSG", "a second name for number 10");
  folder_.Write("MSG/14.MSG", "too short");
  folder_.Write("SYS/EVENT.QX", "");
  ASSERT_TRUE(KesSetFileAttr(MsgFilePath(12), KesFileAttr::kReadOnly));
  ScanNetmailFolder();

  ASSERT_EQ(g_netmail_index.Count(), 2U);
  const OutboundMsgEntry& entry = g_netmail_index.Entries()[1];
  EXPECT_EQ(entry.Number, 10U);
  EXPECT_EQ(AddressToText(entry.RouteTo), "3:633/1.4");
  EXPECT_EQ(entry.Attribute, kLocal | kPrivate | kHoldForPickup);
  // KFS is dropped because message 10 has no file attached.
  EXPECT_EQ(entry.KludgeFlags, KludgeFlag::kRrq);
  EXPECT_EQ(entry.HeaderCrc, folder_.MessageHeader(10).Crc());
  EXPECT_EQ(g_netmail_index.LockedCount(), 2U);
  EXPECT_EQ(g_netmail_index.TakeNextMsgNumber(), 15U);
  // The locked message 12 is listed, since its file is still needed; the sent message 11 is not.
  EXPECT_EQ(folder_.Read("OUT/QXFILINF.QX$"), "9 C:\\A.ZIP\r\n9 B.ZIP\r\n12 LOCKED.ZIP\r\n");
  // The list takes over the file time of EVENT.QX, which is why that file is created above.
  EXPECT_EQ(KesGetFileTime(FileInfoListPath()), KesGetFileTime(SystemFile("EVENT.QX")));
  EXPECT_FALSE(folder_.Exists("SYS/QXSCAN.0"));
}

// A stranger's priority, request and hold wishes are all dropped, and LOK does not hold the
// message either. What remains is transit mail that is killed once sent.
TEST_F(FolderScanTest, MailInTransitLosesItsPrivileges) {
  const OutboundMsgEntry* entry = Scan({.Origin = kStranger,
                                        .Attribute = kCrash | kFileRequest | kFileUpdateRequest,
                                        .Text = "\1FLAGS HLD IMM DIR LOK\r"});
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Attribute, kInTransit | kKillSent);
  EXPECT_TRUE(entry->KludgeFlags.Empty());

  entry = Scan({.Origin = kStranger, .Attribute = kFileAttached, .Text = "\1FLAGS TFS\r"});
  ASSERT_NE(entry, nullptr);
  // TFS becomes KFS for a file in transit.
  EXPECT_EQ(entry->KludgeFlags, KludgeFlag::kKfs);
}

// Each case is scanned twice. The first scan must ignore the message and log why. The second adds
// IMM, which gets the message through only where an event flag was the obstacle, that is, where
// Event is not empty.
TEST_F(FolderScanTest, SaysWhyAMessageStays) {
  struct Case {
    Flags<EventFlag> Event;
    test::TestMessage Message;
    const char* Reason;
  };
  const Case cases[] = {
      {{}, {.Attribute = {}}, "is local without LOCAL flag"},
      {{}, {.Attribute = kLocal | kFileAttached, .Subject = "a*"}, "contains wildcard/relative file attachment"},
      {{}, {.Attribute = kLocal | kFileAttached, .Subject = "..\\a"}, "contains wildcard/relative file attachment"},
      {EventFlag::kNoSendRequests, {.Attribute = kLocal | kFileUpdateRequest}, "contains FREQ"},
      {EventFlag::kNoMailAttaches,
       {.Attribute = kLocal | kFileAttached, .From = "ARCmail"},
       "contains mail file attachment"},
      {EventFlag::kNoNonMailAttaches, {.Attribute = kLocal | kFileAttached}, "contains non-mail file attachment"},
  };
  // Turns on the log lines that the loop checks.
  g_options.RDebug = true;
  for (Case c : cases) {
    SCOPED_TRACE(c.Reason);
    g_events.Record.EventFlags = c.Event;
    EXPECT_EQ(Scan(c.Message), nullptr);
    EXPECT_THAT(folder_.TakeLog(), Contains("- Msg 1 to 2:280/20 " + std::string(c.Reason) + "; Ignored"));
    c.Message.Text = "\1FLAGS IMM\r";
    EXPECT_EQ(Scan(c.Message) != nullptr, !c.Event.Empty()) << "IMM overrules the event, and nothing else";
  }
}

// Deferred mail is still entered, only flagged; crash mail is not deferred. IMM overrides the
// hold: kHoldForPickup disappears from the attributes and kDir is added to the flags.
TEST_F(FolderScanTest, AHighPriorityEventDefersOrdinaryMail) {
  g_events.Record.EventFlags = EventFlag::kHighPriorityOnly;
  EXPECT_EQ(Scan({})->RouteFlags, RouteFlag::kDeferred);
  EXPECT_TRUE(Scan({.Attribute = kLocal | kCrash})->RouteFlags.Empty());
  const OutboundMsgEntry* entry = Scan({.Attribute = kLocal | kHoldForPickup, .Text = "\1FLAGS IMM\r"});
  EXPECT_TRUE(entry->RouteFlags.Empty());
  EXPECT_EQ(entry->Attribute, kLocal);
  EXPECT_EQ(entry->KludgeFlags, KludgeFlag::kImm | KludgeFlag::kDir);
}

TEST_F(FolderScanTest, UnreadMailLightsItsIndicator) {
  // Leaves out kScanned, so that an empty result means that no indicator is lit.
  const auto lit = [this](const char* to, const char* text, Flags<MsgAttribute> attribute = {}) {
    Scan({.Origin = kStranger, .Destination = kOwnAddress, .Attribute = attribute, .To = to, .Text = text});
    return g_netmail_index.StatusBits().Without(IndexStatus::kScanned);
  };
  g_mailer.ServerPassword = ServerPasswordCheck::Of("");
  EXPECT_EQ(lit("QXSERVER", ""), IndexStatus::kNewMail);
  EXPECT_EQ(lit("Bob", "\1FLAGS FAX\r"), IndexStatus::kNewFax);
  EXPECT_TRUE(lit("Bob", "", kReceived).Empty());
  g_mailer.Options = MailerOption::kIndicateOwnUsersOnly;
  // Only slot 3 is filled. A message without a recipient must not match the unfilled slots, while
  // " carol " matches regardless of case and surrounding blanks. SYSOP counts without being
  // configured.
  g_system.ConfiguredUsers[3].Name = "Carol";
  EXPECT_TRUE(lit("Bob", "").Empty());
  EXPECT_TRUE(lit("", "").Empty());
  EXPECT_EQ(lit(" carol ", ""), IndexStatus::kNewMail);
  EXPECT_EQ(lit("SYSOP", ""), IndexStatus::kNewMail);
}

// The four entries for nodes 1 and 2 make three items: both files for node 1 share one, and the
// request has its own. Held entries, those for our calls only, those with kUntil and the one for
// our own address add nothing.
TEST_F(FolderScanTest, AddsAnEntryForEachKindOfQueueDestination) {
  using enum FileQueueStatus;
  const auto enqueue = [this](uint16_t node, Flags<FileQueueStatus> status, const std::string& name = "A") {
    folder_.Enqueue({.Status = status, .FileName = name, .Address = {2, 280, node, 0}});
  };
  enqueue(1, FileQueueStatus::kFile | FileQueueStatus::kCrash);
  enqueue(1, FileQueueStatus::kFile | kImm);
  enqueue(1, kFReq);
  enqueue(2, FileQueueStatus::kCrash);
  enqueue(3, kHold);
  enqueue(4, kOurCallsOnly);
  enqueue(5, kSpool, folder_.MakeDir("EMPTY") + "*.*");
  enqueue(6, kUntil);
  enqueue(kOwnAddress.Node, {});
  // The spool mask does match this file, but with no bytes in it there is nothing to send.
  folder_.Write("EMPTY/NOTHING", "");
  ScanNetmailFolder();

  std::vector<std::tuple<int, int, uint32_t>> items;
  for (const OutboundMsgEntry& entry : g_netmail_index.Entries()) {
    EXPECT_EQ(entry.RouteFlags, RouteFlag::kQueueItem);
    items.emplace_back(entry.RouteTo.Node, entry.Attribute.bits(), entry.KludgeFlags.bits());
  }
  EXPECT_THAT(items, ElementsAre(std::tuple(1, 0x193, 0x88), std::tuple(1, 0x981, 0x80), std::tuple(2, 0x183, 0x80)));
  EXPECT_FALSE(folder_.Exists("OUT/FILQNTMP.$$$"));
}

// 9900 files are still accepted, even though none is long enough to be a message; the queue item
// on top of them ends the program with status 2.
TEST_F(FolderScanTest, StopsTheProgramAboveItsLimit) {
  for (int number = 1; number <= 9900; ++number) folder_.Write("MSG/" + std::to_string(number) + ".MSG", "x");
  ScanNetmailFolder();
  folder_.Enqueue({.Address = kStranger});
  EXPECT_EXIT(ScanNetmailFolder(), testing::ExitedWithCode(2), "");
  // EXPECT_EXIT runs the scan in a child process on the same disk, so its leftovers can be checked
  // from here.
  EXPECT_FALSE(folder_.Exists("SYS/QXSCAN.0"));
}

// A truncated list would hide files that messages still need, so after a failed write it is
// deleted before the program ends.
TEST_F(FolderScanTest, LeavesNoIncompleteFileList) {
  folder_.WriteMessage(1, {.Attribute = kLocal | kFileAttached});
  test::FileFaults faults;
  faults.Fail(FileOperation::kWrite, "QXFILINF", KesErrorCode::kDiskFull);
  EXPECT_EXIT(ScanNetmailFolder(), testing::ExitedWithCode(2), "");
  EXPECT_FALSE(folder_.Exists("OUT/QXFILINF.QX$"));
}

// The first scan fills the index, so the null afterwards shows that breaking off also clears the
// older entries.
TEST_F(FolderScanTest, AltQLeavesTheIndexEmpty) {
  ASSERT_NE(Scan({}), nullptr);
  test::InjectKeys({Key::kAltQ});
  EXPECT_EQ(Scan({}), nullptr);
  EXPECT_FALSE(folder_.Exists("SYS/QXSCAN.0"));
}

}  // namespace
}  // namespace qx
