#include "session/handshake/md5_challenge.h"

#include <gmock/gmock.h>

#include <random>
#include <set>
#include <vector>

#include "foundation/text/checksums.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "support/fake_clock.h"

namespace qx::test {
namespace {

using testing::IsEmpty;

constexpr int kChallenges = 5000;
constexpr int kLongestLeadMs = 1000;
constexpr int kStillChallenges = 1000;
// Each call a hundredth later, and a few more where a stamp is passed over.
constexpr int kLongestStillLeadMs = kStillChallenges * 20;

// The stamp of a challenge in milliseconds, or -1 when it is not a date and time as the clock gives them.
int64_t StampOf(const std::string& challenge) {
  const auto number = [&](size_t at, size_t digits) { return std::stoi(challenge.substr(at, digits)); };
  const DateTimeRec time{number(4, 4), number(8, 2), number(10, 2), number(12, 2), number(14, 2), number(16, 2)};
  if (UnixToDateTime(DateTimeToUnix(time)) != time) return -1;
  return DateTimeToUnix(time) * 1000 + number(18, 2) * 10;
}

// The sequence as an answering station puts it on the line, framed here by the rule of the format.
std::string SequenceOf(const std::string& challenge) {
  const std::string body = "EMSI_MD5" + WordToHex(static_cast<uint16_t>(challenge.size())) + challenge;
  return "**" + body + WordToHex(Crc16Of(AsBytes(body)));
}

struct Findings {
  std::set<std::string> Made;
  std::vector<std::string> Repeated;
  std::vector<std::string> Misplaced;  // Before the clock, too far ahead of it, or not after the one before.
  std::vector<std::string> WithRequests;
  int64_t LastStamp = 0;

  void Take(const std::string& challenge, int64_t now_ms, int64_t longest_lead_ms) {
    ASSERT_THAT(challenge, testing::MatchesRegex("<00\\.[0-9]{16}-Tolvarend/2>"));
    if (!Made.insert(challenge).second) Repeated.push_back(challenge);
    const int64_t stamp = StampOf(challenge);
    if (stamp < now_ms / 10 * 10 || stamp >= now_ms + longest_lead_ms || stamp <= LastStamp) {
      Misplaced.push_back(challenge);
    }
    LastStamp = stamp;
    const std::string sequence = SequenceOf(challenge);
    ASSERT_EQ(sequence.size(), 2 + 12 + 33 + 4);
    // A carriage return may follow; "**" stands before.
    if (Contains(sequence + "\r", "CC")) WithRequests.push_back(sequence);
  }
};

// Calls come at random within a few hundredths of each other, often within the same one, and the clock runs on over
// the turn of a year: every challenge is a stamp of its own, no earlier than the clock and a moment later at most, and
// no sequence holds what an FTS-1 caller takes for the two requests of a receiver.
TEST(Md5Challenge, EachIsALaterStampOfItsOwnAndNoSequenceHoldsTwoRequests) {
  FakeClock clock(DateTimeRec{1999, 12, 31, 23, 59, 30});
  std::minstd_rand random(28);
  Findings findings;
  for (int i = 0; i < kChallenges; ++i) {
    clock.AdvanceMs(random() % 30);
    const int64_t now = clock.LocalMs();
    ASSERT_NO_FATAL_FAILURE(findings.Take(MakeMd5Challenge(), now, kLongestLeadMs));
  }
  EXPECT_THAT(findings.Repeated, IsEmpty());
  EXPECT_THAT(findings.Misplaced, IsEmpty());
  EXPECT_THAT(findings.WithRequests, IsEmpty());
  EXPECT_GT(findings.LastStamp, DateTimeToUnix({2000, 1, 1, 0, 0, 0}) * 1000);
}

// A clock that stands still, as in a test, still gives every call its own challenge, the first one its own time.
TEST(Md5Challenge, AClockThatStandsStillStillGivesEachCallItsOwn) {
  FakeClock clock(DateTimeRec{1998, 2, 3, 4, 5, 6});
  Findings findings;
  for (int i = 0; i < kStillChallenges; ++i) {
    ASSERT_NO_FATAL_FAILURE(findings.Take(MakeMd5Challenge(), clock.LocalMs(), kLongestStillLeadMs));
  }
  EXPECT_THAT(findings.Repeated, IsEmpty());
  EXPECT_THAT(findings.Misplaced, IsEmpty());
  EXPECT_THAT(findings.WithRequests, IsEmpty());
  EXPECT_EQ(*findings.Made.begin(), "<00.1998020304050600-Tolvarend/2>");
}

}  // namespace
}  // namespace qx::test
