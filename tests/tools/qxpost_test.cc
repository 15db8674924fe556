/*
 * Runs the built program inside a test station and reads back the numbered message it stores: the
 * header through Header(), the text as the bytes behind it. Refusals are judged by exit status 2
 * and a phrase in the output.
 */
#include <gmock/gmock.h>

#include "mail/format/stored_message.h"
#include "support/paths.h"
#include "support/test_station.h"

namespace qx {
namespace {

using enum MsgAttribute;
using testing::HasSubstr;

class QxpostTest : public testing::Test {
 protected:
  // The station is both the working directory and the value of QX, so relative file names start
  // from there.
  test::ProgramResult Post(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), test::BuiltProgram("qxpost"));
    return test::RunProgram(arguments, {.Directory = station_.Path(), .Environment = {"QX=" + station_.Path()}});
  }

  StoredMsgHeader Header(const std::string& name) const {
    return StoredMsgHeader::Decode(AsBytes(station_.Read(name)));
  }

  test::TestStation station_;
};

TEST_F(QxpostTest, WritesTheNextMessageAndAsksForARescan) {
  station_.Write("netmail/4.msg", "taken");
  ASSERT_EQ(
      Post({"--to", "Bob", "--subject", "Hi", "--text", "One\nTwo", "--crash", "--flags", "dir", "1:100/1.5"}).Status,
      0);
  const StoredMsgHeader header = Header("netmail/5.MSG");
  EXPECT_EQ(header.ToUserName.Text(), "Bob");
  // Private and local are set unasked; --crash adds the third.
  EXPECT_EQ(header.Attribute, kPrivate | kLocal | kCrash);
  // The point, 5, has no place in these fields and is carried by the TOPT line in the text.
  EXPECT_EQ(std::tie(header.OrigNet, header.OrigNode, header.DestNet, header.DestNode), std::tuple(280, 1, 100, 1));
  const std::string text = station_.Read("netmail/5.MSG").substr(StoredMsgHeader::kSize);
  EXPECT_THAT(text, testing::StartsWith("\1INTL 1:100/1 2:280/1\r\1TOPT 5\r\1MSGID: 2:280/1@"));
  // The flag is raised to upper case, each line ends in \r, and a zero byte closes the text.
  EXPECT_THAT(text, testing::EndsWith(std::string("\1FLAGS DIR\rOne\rTwo\r") + '\0'));
  EXPECT_TRUE(station_.Exists("netmail/QXRESCAN.NOW"));
}

TEST_F(QxpostTest, NamesAttachedFilesInFullAndRequestsAsGiven) {
  station_.Write("A.ZIP", "data");
  ASSERT_EQ(Post({"--attach", "A.ZIP", "280/2"}).Status, 0);
  EXPECT_THAT(Header("netmail/1.MSG").Subject.Text(), testing::MatchesRegex("C:.*.A\\.ZIP"));
  ASSERT_EQ(Post({"--request", "FILES", "--request", "B.ZIP,PW", "280/2"}).Status, 0);
  // Several requests share the subject, parted by a blank, so a single name with a blank in it, as
  // "A B" below, could not be told from two.
  EXPECT_EQ(Header("netmail/2.MSG").Subject.Text(), "FILES B.ZIP,PW");
  EXPECT_TRUE(Header("netmail/2.MSG").Attribute.Has(kFileRequest));
}

TEST_F(QxpostTest, RefusesWhatCouldNotBeSentAsMeant) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "no address"},
      {{"280"}, "280 is no address"},
      {{"280/2", "--to"}, "--to needs a value"},
      {{"--attach", "MISSING", "280/2"}, "MISSING: File not found"},
      {{"--request", "A", "--update", "B", "280/2"}, "exclude one another"},
      {{"--request", "A B", "280/2"}, "one word"},
      {{"--subject", std::string(72, 'x'), "280/2"}, "more than 71"},
      {{"--flags", "NOW", "280/2"}, "unknown flag NOW"},
  };
  for (const auto& [arguments, problem] : cases) {
    const test::ProgramResult result = Post(arguments);
    EXPECT_EQ(result.Status, 2);
    EXPECT_THAT(result.Output, HasSubstr(problem));
  }
  // The station began empty, so a message stored by one of the refused runs would be number 1.
  EXPECT_FALSE(station_.Exists("netmail/1.MSG"));
}

}  // namespace
}  // namespace qx
