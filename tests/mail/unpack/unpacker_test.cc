/*
 * Tests the whole way of a received packet: from the inbound directory and the list of received
 * files, through checking and splitting, to numbered message files, index entries and log lines.
 * The first tests fix the byte layout and the handling of odd or damaged input; later ones make
 * single file operations fail, or kill the process at each of them in turn, and run Unpack again
 * as the next start would. The common rule is that a packet may disappear only once its messages
 * are stored, and that what cannot be read is kept under another name.
 */
#include <set>

#include "foundation/status/event_state.h"
#include "foundation/status/loop_state.h"
#include "mail/store/netmail_folder.h"
#include "mail/unpack/unpack_fixture.h"
#include "startup/config/mailer_setup.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

using enum MsgAttribute;
using std::string_literals::operator""s;
using test::MakePacket;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

using UnpackerTest = test::UnpackFixture;

// Writes each number as two bytes, low byte first, as packets and stored messages have them:
// 0x070C becomes 0C 07.
std::string Words(std::initializer_list<int> words) {
  std::string bytes;
  for (const int word : words) bytes += {static_cast<char>(word), static_cast<char>(word >> 8)};
  return bytes;
}

std::string Field(const std::string& text, int size) { return PadRight(text, size, '\0'); }

// Builds the 190 bytes before the text: names, subject and date take 36 + 36 + 72 + 20, and
// thirteen words take the other 26. Dates are packed with the year counted from 1980 in the upper
// seven bits: 0x2265 is year 17, month 3, day 5, and 0x48E0 is 9:07.
std::string StoredHeader(const std::string& to, const std::string& subject, int dest_net, int dest_node,
                         int attribute) {
  // Written on 5 March 1997 at 9:07 (the seconds are not read), arrived a day later at 12:30:40.
  return Field("Ann", 36) + Field(to, 36) + Field(subject, 72) + Field("05 Mar 97  09:07:03", 20) +
         Words({0, dest_node, 1, 0, 5020, dest_net, 0x2265, 0x48E0, 0x2266, 0x63D4, 0, attribute, 0});
}

TEST_F(UnpackerTest, StoresAPacketLaidOutByHand) {
  const std::string date = "05 Mar 97  09:07:03\0"s;
  const std::string local_kludges = "\1INTL 2:280/10 2:5020/1\r\1FMPT 7\r";
  const std::string transit_kludges = "\1INTL 3:633/20 2:5020/1\r\1TOPT 4\r";
  Receive("a.zip", "A.ZIP");
  // Only this file is stored under a name other than the one it was sent with, so only its message
  // needs a TFA line.
  Receive("b.zip", "B.ZI1");
  Receive("c.zip", "C.ZIP");
  // The header takes 58 bytes, with the month counted from zero, so 2 is March. Each message then
  // starts with seven words and a date of 20 bytes with its NUL; the names, the subject and the
  // text follow, each ended by a NUL. A zero word closes the packet.
  Receive("0001.pkt", "0001.$00",
          Field(Words({1, 10, 1997, 2, 5, 9, 7, 3, 0, 2}), 58) +                                   //
              Words({2, 1, 10, 5020, 280, 0x070C, 99}) + date + "Bob\0Ann\0Hi\0"s +                //
              local_kludges + "\1FLAGS PVT IMM XMA\r\1TFA: x\rOne\r\0"s +                          //
              Words({2, 1, 20, 5020, 633, 0x0002, 0}) + date + "Cy\0Ann\0Far\0"s +                 //
              transit_kludges + "\1FLAGS PVT\rTwo\r\0"s +                                          //
              Words({2, 1, 10, 5020, 280, 0x0010, 0}) + date + "Bob\0Ann\0A.ZIP b.zip C.ZIP\0"s +  //
              local_kludges + "Three\r\0"s + Words({0}));
  Unpack();

  // The attribute word 0x070C of the packet leaves nothing behind; the 0x0001 comes from PVT in
  // the FLAGS line. Of that line only IMM is kept, and the sender's TFA line is dropped.
  EXPECT_EQ(folder_.Read("MSG/1.MSG"),
            StoredHeader("Bob", "Hi", 280, 10, 0x0001) + "\1FLAGS IMM\r" + local_kludges + "One\r\0"s);
  // For mail in transit the FLAGS line stays as it was, and the stored attribute gets further bits
  // besides the one for PVT.
  EXPECT_EQ(folder_.Read("MSG/2.MSG"),
            StoredHeader("Cy", "Far", 633, 20, 0x00A1) + "\1FLAGS PVT\r" + transit_kludges + "Two\r\0"s);
  // The third message names three files and so becomes messages 3, 4 and 5. The first of them
  // keeps the text, while the others repeat the kludge lines and say that they were made
  // automatically.
  EXPECT_EQ(folder_.Read("MSG/3.MSG"),
            StoredHeader("Bob", HostPath(Inbound("A.ZIP")), 280, 10, 0x0010) + local_kludges + "Three\r\0"s);
  const std::string made =
      "\1PID: QX/2+ 2.26\r * This message was created automatically by the Tolvarend/2 E-Mail system.\r"
      "\1MSGID: 2:280/10@fidonet ";
  // The end of the MSGID line differs from run to run, so the last nine bytes are cut off before
  // comparing.
  const auto without_serial = [](const std::string& text) { return text.substr(0, text.size() - 9); };
  EXPECT_EQ(without_serial(folder_.Read("MSG/4.MSG")),
            StoredHeader("Bob", HostPath(Inbound("B.ZI1")), 280, 10, 0x0010) + "\1FLAGS TFA\r" + local_kludges +
                "\1TFA: b.zip\r" + made);
  EXPECT_EQ(without_serial(folder_.Read("MSG/5.MSG")),
            StoredHeader("Bob", HostPath(Inbound("C.ZIP")), 280, 10, 0x0010) + local_kludges + made);

  EXPECT_THAT(folder_.TakeLog(),
              ElementsAre("- Scanning received mail", "  Msg 1: from 2:5020/1.7 to Bob",
                          "  Msg 2: from 2:5020/1 to 3:633/20.4", "  Msg 3: from 2:5020/1.7 to Bob (File)"));
  // Each attached file is noted with the number of the message that holds it.
  EXPECT_EQ(folder_.Read("OUT/QXFILINF.QX$"),
            "3 " + Inbound("A.ZIP") + "\r\n4 " + Inbound("B.ZI1") + "\r\n5 " + Inbound("C.ZIP") + "\r\n");
  EXPECT_THAT(folder_.List("IN"), ElementsAre("A.ZIP", "B.ZI1", "C.ZIP"));
  EXPECT_FALSE(folder_.Exists(kList));

  ASSERT_EQ(g_netmail_index.Count(), 5U);
  const OutboundMsgEntry& transit = g_netmail_index.Entries()[1];
  // The zone comes from the INTL line and the point from TOPT, as the packet's own words give just
  // net and node.
  EXPECT_EQ(AddressToText(transit.RouteTo), "3:633/20.4");
  EXPECT_EQ(transit.HeaderCrc, folder_.MessageHeader(2).Crc());
  // Of the five messages only the one in transit still has to be sent.
  EXPECT_EQ(g_netmail_index.EntriesWithout(RouteFlag::kDone).size(), 1U);
  EXPECT_TRUE(g_pending.MailUnpacked && g_netmail_index.NewMailReceived());
}

TEST_F(UnpackerTest, CopiesTextsOfAnyLengthUnchanged) {
  std::vector<test::TestMessage> messages;
  // With the closing NUL these texts take 511, 512, 513, 1024, 1025 and 40001 bytes, and so end
  // just before, on and just after a block boundary.
  for (const int length : {510, 511, 512, 1023, 1024, 40000}) messages.push_back(ForUs(CharString('x', length)));
  // The INTL line starts at offset 501 and is 24 bytes long, so it runs past byte 512.
  messages.push_back(ForUs(CharString('x', 500) + "\r\1INTL 3:633/20 2:5020/1\r"));
  ReceivePacket(messages);
  Unpack();
  for (uint32_t i = 0; i < messages.size(); ++i) EXPECT_EQ(folder_.MessageText(i + 1), messages[i].Text + '\0') << i;
  EXPECT_FALSE(g_pending.MailUnpacked) << "a kludge line that ends beyond the first piece is not read";
}

TEST_F(UnpackerTest, TellsDamagedPacketsFromOnesThatMerelyEnd) {
  test::TestMessage long_name = ForUs();
  // 35 letters and a NUL just fill a stored name field of 36 bytes, so a single letter more is too
  // many.
  long_name.To = CharString('n', 35);
  const std::string whole = MakePacket({long_name});
  // Dropping the last two bytes takes away the closing word, so that another message can be
  // appended. What follows the 58 bytes of the header serves as that second message.
  const std::string open_ended = whole.substr(0, whole.size() - 2);
  const std::string second = whole.substr(58);
  struct Case {
    const char* Name;
    std::string Packet;
    size_t Messages;
    bool Bad;
  };
  // A packet may stop between messages, with or without its closing word, and may even be empty.
  // It is damaged if it stops inside a header, a name or a text, or if a type is wrong. Messages
  // counts those that were complete before the damage and must be kept. The packet type is the
  // word at offset 18, hence the replacement there.
  const Case cases[] = {
      {"header only", whole.substr(0, 58), 0, false},
      {"no terminator", open_ended, 1, false},
      {"padded with zeros", whole + Field("", 100), 1, false},
      {"empty", "", 0, false},
      {"shorter than its header", whole.substr(0, 57), 0, true},
      {"ends in a message header", open_ended + second.substr(0, 13), 1, true},
      {"ends in a text", whole.substr(0, whole.size() - 5), 0, true},
      {"ends in the second text", open_ended + second.substr(0, second.size() - 5), 1, true},
      {"ends in a name", open_ended + second.substr(0, 40), 1, true},
      {"name without its NUL", open_ended + ReplaceAll(second, "n\0"s, "nn\0"s), 1, true},
      {"wrong message type", open_ended + "\3" + second.substr(1), 1, true},
      {"wrong packet type", std::string(whole).replace(18, 1, "\3"), 0, true},
  };
  for (const Case& c : cases) {
    test::MailFolder folder;
    folder.Write("IN/1.PKT", c.Packet);
    Unpack();
    // QXRESCAN.NOW may lie in the folder as well and is no message, so it is taken off the count.
    EXPECT_EQ(folder.List("MSG").size() - folder.Exists("MSG/QXRESCAN.NOW"), c.Messages) << c.Name;
    // A damaged packet stays as 1.BAD, while one that merely ends is deleted.
    EXPECT_EQ(folder.List("IN"), c.Bad ? std::vector{"1.BAD"s} : std::vector<std::string>{}) << c.Name;
  }
}

TEST_F(UnpackerTest, ADamagedPacketNeverReplacesAnEarlierOne) {
  folder_.Write("IN/1.BAD", "earlier");
  // The new packet has to move on to 1.BA1, since 1.BAD is taken.
  folder_.Write("IN/1.PKT", CharString('x', 100));
  Unpack();
  EXPECT_THAT(folder_.TakeLog(),
              ElementsAre("- Scanning received mail", "? Invalid packet data: " + HostPath(Inbound("1.PKT")),
                          "? └─Renamed to " + HostPath(Inbound("1.BA1"))));
  EXPECT_EQ(folder_.Read("IN/1.BAD"), "earlier");
}

TEST_F(UnpackerTest, LeavesConferenceMailWholeUnderAPacketName) {
  // The AREA line is in the second message. The packet must be searched to its end before anything
  // is stored, or the first message would exist twice: in our folder and in the packet left
  // behind.
  const std::string packet = MakePacket({ForUs(), ForUs("\1AREA:TEST\r")});
  Receive("0001.pkt", "0001.$00", packet);
  Receive("0002.pkt", "0002.$00", packet);
  // The name that the second packet would get is already in use, so it has to take another one;
  // three files must remain.
  folder_.Write("IN/0002.PKT", packet);
  Unpack();
  EXPECT_THAT(folder_.List("MSG"), IsEmpty());
  EXPECT_THAT(folder_.List("IN"),
              testing::AllOf(testing::SizeIs(3), Contains("0001.PKT"), testing::Each(testing::EndsWith(".PKT"))));
  EXPECT_TRUE(g_transfer.MailBundleReceived);
}

TEST_F(UnpackerTest, DeletesEmptyMessagesForUsWhenAsked) {
  g_mailer.Options = MailerOption::kDeleteEmptyMessages;
  test::TestMessage empty_transit = InTransit();
  empty_transit.Text = "";
  // The first text has only kludge lines and blank characters, one of them a Via line of 600
  // letters, and counts as empty. The second has its only letter after 600 blanks, so a look at
  // the beginning is not enough. Empty mail in transit is not ours to delete.
  ReceivePacket({ForUs("\1PID: x\r\n \t\x8D\r\1Via " + CharString('v', 600) + "\r"), ForUs(CharString(' ', 600) + "x"),
                 empty_transit});
  Unpack();
  // The deleted message uses up no number: the next one becomes message 1.
  EXPECT_THAT(folder_.TakeLog(), ElementsAre("- Scanning received mail", "  Empty message deleted",
                                             "  Msg 1: from 2:5020/1 to Bob", "  Msg 2: from 2:5020/1 to 2:280/20"));
}

TEST_F(UnpackerTest, NamesThatHoldControlBytesReachTheLogAsTheScreenShowsThem) {
  test::TestMessage hostile = ForUs();
  hostile.From = "Eve\x1B]0;owned\x07";
  hostile.To = "Bob\x1B[2J\x07\x7F";
  hostile.Attribute.Set(kFileAttached);
  hostile.Subject = "\x1B[2J\x07";
  ReceivePacket({hostile});
  Unpack();
  EXPECT_THAT(folder_.TakeLog(),
              ElementsAre("- Scanning received mail", "? \"←[2J•\": Invalid file attach from 2:5020/1",
                          "  Msg 1: from 2:5020/1 to Bob←[2J•⌂"));
  // The file is checked byte by byte as well, apart from what TakeLog returns. Only line ends may
  // remain of the control characters.
  const std::string log = folder_.Read("MAIL.LOG");
  EXPECT_EQ(
      std::ranges::count_if(log, [](char c) { return (c >= 0 && c < ' ' && c != '\r' && c != '\n') || c == 0x7F; }), 0);
  // The message itself keeps every byte.
  EXPECT_EQ(folder_.MessageHeader(1).FromUserName.Text(), hostile.From);
  EXPECT_EQ(folder_.MessageHeader(1).ToUserName.Text(), hostile.To);
}

// Two digits name the latest year that lies at most 20 years ahead; a year before 1980 is stored as 1980.
TEST_F(UnpackerTest, ReadsTwoDigitYearsUpToTwentyYearsAhead) {
  struct Case {
    int ThisYear;
    const char* Written;
    DateTimeRec Stored;
  };
  // The clock is set through a date, which ends with 2050; so 21 years ahead always lies before 1980.
  const Case cases[] = {
      {2026, "31 Dec 99  23:59:58", {1999, 12, 31, 23, 59}},
      {2026, "01 Jan 00", {2000, 1, 1}},
      {2026, "Thu 31 Dec 46 12:00", {2046, 12, 31, 12}},
      {2026, "01 Jan 47", {1980, 1, 1}},
      {2026, "05 Mar 81", {1981, 3, 5}},
      {2026, "05 Mar 80", {1980, 3, 5}},
      {2026, "05 Mar 79", {1980, 3, 5}},
      {2050, "05 Mar 70", {2070, 3, 5}},
      {2050, "05 Mar 71", {1980, 3, 5}},
  };
  // Each round adds one message and the folder is not emptied, so the number rises along with the
  // cases. As an example, 47 read in 2026 would lie 21 years ahead and so means 1947, which is
  // stored as 1980; 46 still means 2046.
  for (uint32_t number = 1; const Case& c : cases) {
    clock_.Set({c.ThisYear, 6, 1});
    test::TestMessage message = ForUs();
    message.Date = c.Written;
    folder_.Write("IN/1.PKT", MakePacket({message}));
    Unpack();
    const DateTimeRec stored = UnpackDateTime(folder_.MessageHeader(number++).DateWritten.Packed());
    EXPECT_EQ(stored, c.Stored) << c.Written << " in " << c.ThisYear << " became " << stored.Year;
  }
}

TEST_F(UnpackerTest, TheEventDecidesWhetherTransitMailGoesOn) {
  struct Case {
    Flags<EventFlag> Event;
    Flags<MsgAttribute> Attribute;
    Flags<RouteFlag> Expected;
  };
  // The attached name "Hello" is no mail file, so only the ban on other attachments stops it. A
  // crash attribute set by the sender does not save transit mail from being deferred.
  const Case cases[] = {
      {EventFlag::kNoNonMailAttaches, kFileAttached, RouteFlag::kDone},
      {EventFlag::kNoMailAttaches, kFileAttached, {}},
      {EventFlag::kNoSendRequests, kFileRequest, RouteFlag::kDone},
      {EventFlag::kHighPriorityOnly, kCrash, RouteFlag::kDeferred},
      {EventFlag::kOnceOnly, {}, {}},
  };
  for (const Case& c : cases) {
    g_events.Record.EventFlags = c.Event;
    folder_.Write("IN/1.PKT", MakePacket({InTransit(c.Attribute)}));
    Unpack();
    // The index keeps the entries of earlier rounds, so the last one belongs to this case.
    EXPECT_EQ(g_netmail_index.Entries().back().RouteFlags, c.Expected) << c.Event.bits();
  }
}

TEST_F(UnpackerTest, AListedPacketThatStaysIsFoundByTheNextRun) {
  struct Case {
    FileOperation Operation;
    const char* Path;
    KesErrorCode Error;
  };
  const Case cases[] = {
      {FileOperation::kWrite, ".MSG", KesErrorCode::kDiskFull},
      {FileOperation::kFreeSpace, "MSG", KesErrorCode::kDriveNotReady},
      {FileOperation::kOpen, ".$00", KesErrorCode::kAccessDenied},
      {FileOperation::kSync, "MSG", KesErrorCode::kWriteError},
  };
  for (const Case& c : cases) {
    ReceivePacket({ForUs()});
    Receive("0002.pkt", "0002.$00", MakePacket({ForUs()}));
    {
      // The faults end with this block, so the second run works without them.
      test::FileFaults faults;
      faults.Fail(c.Operation, c.Path, c.Error);
      Unpack();
    }
    // The packets were received as .$00 files. Should the run fail, they must carry names in .PKT,
    // by which the next run can find them without new list entries.
    EXPECT_THAT(folder_.List("IN"), ElementsAre(MatchesRegex("[0-9A-F]{8}\\.PKT"), MatchesRegex("[0-9A-F]{8}\\.PKT")));
    const size_t stored = g_netmail_index.Count();
    Unpack();
    // Counted from what is there after the failed run, as a case may already have stored messages
    // before its fault struck.
    EXPECT_EQ(g_netmail_index.Count(), stored + 2);
    EXPECT_THAT(folder_.List("IN"), IsEmpty());
  }
}

TEST_F(UnpackerTest, APacketThatCannotBeDeletedIsUnpackedOnce) {
  folder_.Write("IN/1.PKT", MakePacket({ForUs()}));
  folder_.Write(kList, "");  // as a receiver leaves it that is killed at once
  test::FileFaults faults;
  faults.Fail(FileOperation::kDelete, "1.PKT", KesErrorCode::kSharingViolation);
  // The fault lasts through both runs. The second finds the same packet again and must not store
  // its message a second time.
  Unpack();
  Unpack();
  EXPECT_THAT(folder_.List("IN"), ElementsAre("1.PKT"));
  EXPECT_EQ(g_netmail_index.Count(), 1);
  EXPECT_FALSE(folder_.Exists(kList));
}

TEST_F(UnpackerTest, SyncsOnceBeforeThePacketGoes) {
  ReceivePacket({ForUs(), ForUs(), ForUs()});
  // No fault is set here; the object only records the calls in their order.
  test::FileFaults faults;
  Unpack();
  std::vector<FileOperation> order;
  for (const auto& [operation, path] : faults.Calls()) {
    const bool sync = operation == FileOperation::kSync && qx::Contains(path, "/MSG");
    if (sync || (operation == FileOperation::kDelete && path.ends_with(".$00"))) order.push_back(operation);
  }
  // One sync serves all three messages, and it must come before the packet is deleted, since from
  // then on the folder holds the only copy.
  EXPECT_THAT(order, ElementsAre(FileOperation::kSync, FileOperation::kDelete));
}

TEST_F(UnpackerTest, AReadErrorLeavesNoHalfMessage) {
  ReceivePacket({ForUs(), ForUs(CharString('x', 20000))});
  test::FileFaults faults;
  faults.Fail(FileOperation::kRead, ".$00", KesErrorCode::kReadError, 4);  // the search for conference mail takes three
  Unpack();
  // The first message is complete and stays. The second, broken off in the middle, leaves no file,
  // but the packet is kept and still contains it.
  EXPECT_THAT(folder_.List("MSG"), ElementsAre("1.MSG", "QXRESCAN.NOW"));
  EXPECT_THAT(folder_.List("IN"), ElementsAre("0001.BAD"));
}

TEST_F(UnpackerTest, NoFailingFileOperationLosesMail) {
  const std::string long_text = CharString('x', 1200) + "\r";
  const std::string packet = MakePacket({ForUs(long_text), InTransit(kFileAttached, "A.ZIP B.ZIP"), ForUs("Last\r")});
  // An exit code for the child that tells that its number lies beyond the last file operation, so
  // that each operation has had its turn.
  constexpr int kNotStruck = 100;
  for (int number = 0;; ++number) {
    SCOPED_TRACE(number);
    for (const char* directory : {"IN/", "MSG/"}) {
      for (const std::string& name : folder_.List(directory)) folder_.Remove(directory + name);
    }
    Receive("0001.pkt", "0001.$00", packet);
    Receive("a.zip", "A.ZIP");
    Receive("b.zip", "B.ZIP");
    const int status = test::ChildProcess([number] {
                         test::FileFaults faults;
                         faults.FailNumber(number);
                         Unpack();
                         return faults.Struck() ? 0 : kNotStruck;
                       }).Wait();
    ASSERT_THAT(status, testing::AnyOf(0, 2, kNotStruck));
    // The child worked on its own copy of the index, so the parent begins with an empty one, as a
    // restarted mailer would.
    g_netmail_index.Reset(100);
    Unpack();  // the next start

    std::set<std::string> found;
    for (const FolderMessage& message : ListNetmailFolder()) {
      const StoredMsgHeader header = folder_.MessageHeader(message.Number);
      // Attached files are recognised by their subject, other messages by their text. As this is a
      // set, a message stored twice is accepted; only a lost one fails the test.
      found.insert(header.Attribute.Has(kFileAttached) ? header.Subject.Text() : folder_.MessageText(message.Number));
    }
    // A packet kept whole as 0001.BAD has lost nothing, so then the messages need not be in the
    // folder.
    if (folder_.Read("IN/0001.BAD") != packet) {
      EXPECT_THAT(found, testing::UnorderedElementsAre(long_text + '\0', HostPath(Inbound("A.ZIP")),
                                                       HostPath(Inbound("B.ZIP")), "Last\r\0"s));
    }
    EXPECT_TRUE(folder_.Exists("IN/A.ZIP") && folder_.Exists("IN/B.ZIP"));
    if (status == kNotStruck) break;
  }
}

TEST_F(UnpackerTest, NoKillLeavesHalfAMessage) {
  const std::string text = CharString('x', 1200) + "\r";
  // Kills the child at each file operation in turn; the loop ends with the first child that gets
  // through and returns 0.
  for (int number = 0, status = -1; status != 0; ++number) {
    SCOPED_TRACE(number);
    ReceivePacket({ForUs(text)});
    status = test::ChildProcess([number] {
               test::FileFaults faults;
               faults.DieAtNumber(number);
               Unpack();
               return 0;
             }).Wait();
    g_netmail_index.Reset(100);
    Unpack();  // the next start

    const std::vector<FolderMessage> messages = ListNetmailFolder();
    // After the restart there must be at least one copy, and each copy must be complete. A
    // repeated message is allowed, because the kill may come after storing but before the packet
    // is deleted.
    ASSERT_FALSE(messages.empty());
    for (const FolderMessage& message : messages) EXPECT_TRUE(folder_.MessageText(message.Number) == text + '\0');
    for (const std::string& name : folder_.List("MSG")) folder_.Remove("MSG/" + name);
    g_netmail_index.Reset(100);
  }
}

TEST_F(UnpackerTest, ReadsTheSecureInboundForASecureListAndSurvivesATornRecord) {
  folder_.Write("SECURE/1.$00", MakePacket({ForUs()}));
  // The S points to the secure directory. The second record announces five bytes for each name but
  // breaks off after three and is ignored. The literals are split because a digit right after \x00
  // would be read as part of the escape.
  folder_.Write(kList,
                "S\x05\x00"
                "1.$00\x05\x05"
                "2.$"s);
  Unpack();
  EXPECT_TRUE(folder_.Exists("MSG/1.MSG"));

  folder_.Write(kList, "?");
  // An unknown first byte ends the program with code 2. The call runs in a child process, and the
  // list must survive it.
  EXPECT_EXIT(Unpack(), testing::ExitedWithCode(2), "");
  EXPECT_TRUE(folder_.Exists(kList));
}

TEST_F(UnpackerTest, FindsWhatASecureSessionAddedToTheListOfADialScript) {
  folder_.Write("IN/1.$00", MakePacket({ForUs()}));
  folder_.Write("SECURE/2.$00", MakePacket({ForUs()}));
  // The list begins with U, yet its second file lies in the secure directory. A second message
  // proves that the search went there too.
  folder_.Write(kList,
                "U\x05\x00"
                "1.$00\x05\x00"
                "2.$00"s);
  Unpack();
  EXPECT_TRUE(folder_.Exists("MSG/2.MSG"));
}

TEST_F(UnpackerTest, ExitsOnReceivedMailWhenTheEventAsks) {
  g_events.Record.EventFlags = EventFlag::kExitOnMail;
  g_mailer.MailErrorlevel = 50;
  g_transfer_totals.SessionBytesReceived = 1;
  g_transfer.MailPacketReceived = true;
  ReceivePacket({ForUs()});
  // The event asks for an exit on mail, but the run has to return here, since a packet of NetMail
  // does not count by default.
  Unpack();  // NetMail alone is no reason

  g_mailer.Options = MailerOption::kAnyPacketCountsAsMail;
  ReceivePacket({ForUs()});
  EXPECT_EXIT(Unpack(), testing::ExitedWithCode(50), "");
  // Message 1 came from the first run, so number 2 shows that the packet was stored before the
  // exit.
  EXPECT_TRUE(folder_.Exists("MSG/2.MSG"));
}

}  // namespace
}  // namespace qx
