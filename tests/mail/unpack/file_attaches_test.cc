/*
 * Tests what becomes of the files that messages in a received packet claim to bring. A subject
 * names one or more files; these are matched with the list of files received in the session, or,
 * for a packet outside the list, accepted only as plain names. The outcome is visible in three
 * places that have to agree: the stored header, the index entry and a notice at the head of the
 * text. A subject with several files is spread over several stored messages, so message numbers
 * can run ahead of the packet's order.
 */
#include "mail/unpack/unpack_fixture.h"
#include "support/file_faults.h"

namespace qx {
namespace {

using testing::Contains;
using testing::StartsWith;

constexpr std::string_view kInvalid = " * Invalid filespec, file attach status removed on 2:280/10@fidonet\r\r";
constexpr std::string_view kMissing =
    " * File not received with message!\r * File attach status removed on 2:280/10@fidonet\r\r";

class FileAttachesTest : public test::UnpackFixture {
 protected:
  static test::TestMessage Attach(const std::string& subject) {
    return InTransit(MsgAttribute::kFileAttached, subject);
  }

  // The file that a stored message would send, or "none".
  std::string FileOf(uint32_t number) const {
    // Checks on the way that the header and the index entry agree on the attachment, and that the
    // entry has kKfs exactly when there is a file. The message must be in the index.
    const StoredMsgHeader header = folder_.MessageHeader(number);
    const OutboundMsgEntry* entry = g_netmail_index.FindMsgEntry(number);
    const bool attached = header.Attribute.Has(MsgAttribute::kFileAttached);
    EXPECT_EQ(entry->Attribute.Has(MsgAttribute::kFileAttached), attached);
    EXPECT_EQ(entry->KludgeFlags.Has(KludgeFlag::kKfs), attached);
    return attached ? header.Subject.Text() : "none";
  }
};

TEST_F(FileAttachesTest, OutsideTheListOnlyPlainNamesCount) {
  const std::vector<std::string> invalid = {
      "", "..", "..\\x", "C:\\OUT\\A.ZIP", "/etc/passwd", "*.*", "A\tB", CharString('n', 70)};
  // The first subject holds an overlong name and a usable one: the former is passed over and A.ZIP
  // stays. In the last subject a name with a path comes first, and there the plain name behind it
  // does not help.
  std::vector<test::TestMessage> messages = {Attach(CharString('n', 60) + " A.ZIP")};
  for (const std::string& subject : invalid) messages.push_back(Attach(subject));
  messages.push_back(Attach("..\\x A.ZIP"));
  folder_.Write("IN/1.PKT", test::MakePacket(messages));
  Unpack();

  // As many entries as messages: a refused attachment costs a message its file, but not its place
  // in the folder.
  ASSERT_EQ(g_netmail_index.Count(), messages.size());
  EXPECT_EQ(FileOf(1), HostPath(Inbound("A.ZIP")));
  for (uint32_t number = 2; number <= messages.size(); ++number) {
    EXPECT_EQ(FileOf(number), "none") << number;
    EXPECT_THAT(folder_.MessageText(number), StartsWith(std::string(kInvalid)));
  }
  EXPECT_THAT(folder_.TakeLog(), Contains("? \"..\\x\": Invalid file attach from 2:5020/1"));
}

TEST_F(FileAttachesTest, OnlyAFileOfTheSameSessionCountsAndOnlyOnce) {
  folder_.Write("IN/OLD.ZIP", "someone else's");
  Receive("a.zip", "A.ZIP");
  // Message 1 gets OLD.ZIP, which lies in the directory but is not in the list. Message 2 is made
  // for the second name, whose foreign path is ignored. Message 3 asks for A.ZIP again and gets
  // nothing, as it has been given away.
  ReceivePacket({Attach("OLD.ZIP C:\\OUT\\A.ZIP"), Attach("A.ZIP")});
  Unpack();
  EXPECT_EQ(FileOf(1), "none");
  EXPECT_EQ(folder_.MessageHeader(1).Subject.Text(), "OLD.ZIP");
  EXPECT_THAT(folder_.MessageText(1), StartsWith(std::string(kMissing)));
  EXPECT_EQ(FileOf(2), HostPath(Inbound("A.ZIP")));
  EXPECT_EQ(FileOf(3), "none");
}

TEST_F(FileAttachesTest, ANameWithABlankIsNeverForwarded) {
  Receive("x SETUP.QX", "X SETUP.QX");
  test::TestMessage seemingly_for_us = Attach("x SETUP.QX");
  seemingly_for_us.Destination = test::kOwnAddress;
  // The header addresses this message to us, but an INTL line behind 512 characters names
  // 2:280/20. The file must stay off it too, not just off the message that is openly in transit.
  seemingly_for_us.Text = CharString('x', 512) + "\r\1INTL 2:280/20 2:5020/1\r";
  ReceivePacket({seemingly_for_us, Attach("x SETUP.QX")});
  Unpack();
  EXPECT_EQ(FileOf(1), "none");
  EXPECT_EQ(FileOf(2), "none");
}

TEST_F(FileAttachesTest, AnAttachedPacketIsUnpackedHereOrForwardedUnderItsName) {
  test::TestMessage for_us = Attach("2.PKT");
  for_us.Destination = test::kOwnAddress;
  ReceivePacket({for_us, Attach("3.PKT")});
  Receive("2.pkt", "2.$00", test::MakePacket({ForUs("Inner\r")}));
  Receive("3.pkt", "3.$00", test::MakePacket({ForUs("Not ours\r")}));
  Unpack();
  // Packet 2 was for us, so it is unpacked and its message is left without a subject. Packet 3
  // belongs to mail in transit: it keeps its stored name, and the TFA line carries the name it was
  // sent under.
  EXPECT_EQ(folder_.MessageHeader(1).Subject.Text(), "");
  EXPECT_EQ(FileOf(2), HostPath(Inbound("3.$00")));
  EXPECT_THAT(folder_.MessageText(2), StartsWith("\1FLAGS TFA\r\1TFA: 3.pkt\rText"));
  EXPECT_THAT(folder_.MessageText(3), StartsWith("Inner"));
  EXPECT_THAT(folder_.List("IN"), testing::ElementsAre("3.$00"));
}

TEST_F(FileAttachesTest, AnAttachedPacketIsNotStrandedWhenItsMessageCannotBeStored) {
  ReceivePacket({Attach("2.PKT")});
  Receive("2.pkt", "2.$00", test::MakePacket({ForUs("Inner\r")}));
  test::FileFaults faults;
  // Without message 1 nothing would refer to the packet any more, so it is unpacked here although
  // it was meant for another system.
  faults.Fail(FileOperation::kWrite, "1.MSG", KesErrorCode::kWriteError);
  Unpack();
  EXPECT_THAT(folder_.MessageText(2), StartsWith("Inner"));
}

TEST_F(FileAttachesTest, AFileThatKeptItsNameIsSpelledAsTheSubjectHasIt) {
  Receive("news.zip", "news.zip");
  ReceivePacket({InTransit(MsgAttribute::kFileAttached, "C:\\OUT\\News.Zip")});
  Unpack();
  EXPECT_EQ(folder_.MessageHeader(1).Subject.Text(), HostPath(Inbound("News.Zip")));
}

}  // namespace
}  // namespace qx
