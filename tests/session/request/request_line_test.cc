/*
 * Turns request lines and BARK packets into text and back and compares both forms. The cases of
 * the first test are also written out with Line and parsed again, so what Parse drops stays
 * dropped.
 */
#include "session/request/request_line.h"

#include <gtest/gtest.h>

#include "session/request/bark_packet.h"

namespace qx::test {
namespace {

using Kind = UpdateCondition::Kind;

TEST(RequestLine, TakesANameThenAPasswordThenACondition) {
  // The order is fixed, and the first word out of place ends the line: a password after the
  // condition is lost, and so is all that follows a second name. 4000000000 still fits 32 unsigned
  // bits, 99999999999 does not and gives no condition. A password is cut to 17 characters.
  const std::pair<std::string, FileRequest> cases[] = {
      {"  ", {}},
      {"files", {"FILES"}},
      {";a.zip", {";A.ZIP"}},
      {"*.zip  !Secret +900", {"*.ZIP", "Secret", UpdateCondition{Kind::kNewer, 900}}},
      {"*.zip -4000000000 !late", {"*.ZIP", "", UpdateCondition{Kind::kNotNewer, 4000000000}}},
      {"a other !pw +5", {"A"}},
      {"a !123456789012345678", {"A", "12345678901234567"}},
      {"a ! +0", {"A"}},
      {"a +", {"A"}},
      {"a +12x", {"A"}},
      {"a +-3", {"A"}},
      {"a +99999999999", {"A"}},
  };
  for (const auto& [line, request] : cases) {
    EXPECT_EQ(FileRequest::Parse(line), request) << line;
    EXPECT_EQ(FileRequest::Parse(request.Line()), request) << line;
  }
}

TEST(RequestLine, IsLoggedWithoutPasswordOrControlCharacters) {
  EXPECT_EQ(FileRequest::Parse("a\x1B[2jb !pw").LogText(), "% FREQ: A[2JB");
  EXPECT_EQ(FileRequest::Parse("a !pw +886515906").LogText(), "% UDRQ: A (>2-03-98, 14:25:06)");
  EXPECT_EQ(FileRequest::Parse("a -886515906").LogText(), "% UDRQ: A (<=2-03-98, 14:25:06)");
}

TEST(BarkPacket, CutsItsFieldsAndCannotCarryASecondLine) {
  // An octal escape takes at most three digits, so the name begins right behind \006.
  EXPECT_EQ(EncodeBarkPacket("1234567", 9, ""), "\0061234567 9\x03\x19\xBB");
  // The name is cut to 13 characters and the password to 8.
  EXPECT_TRUE(EncodeBarkPacket("FOURTEEN.CHARS", 0, "0123456789").starts_with("\006FOURTEEN.CHAR 0 01234567\x03"));
  EXPECT_EQ(ParseBarkText("a.zip 77 pw").Line(), "A.ZIP !pw +77");
  EXPECT_EQ(ParseBarkText("a\r\nb x").Line(), "AB");
}

}  // namespace
}  // namespace qx::test
