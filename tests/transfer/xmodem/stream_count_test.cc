// How a receiver tells from which lap of the block numbers a block comes.
#include "transfer/xmodem/stream_count.h"

#include <gtest/gtest.h>

#include "transfer/xmodem/wire.h"

namespace qx::test {
namespace {

constexpr size_t kBlockLength = 133;

TEST(StreamCountTest, ABlockIsPlacedOnlyWhereEveryWayItCanHaveComeAgrees) {
  const struct {
    const char* What;
    int64_t Stream;  // the last good block
    int64_t Asked;   // 0: nothing
    size_t Between;  // bytes since
    int64_t Arrives;
    std::optional<int64_t> Placed;
    bool AnswerTaken;
  } cases[] = {
      {"the next", 10, 0, 0, 11, 11, false},
      {"the next after two damaged blocks", 10, 0, 2 * kBlockLength, 13, 13, false},
      {"further on than the bytes between can hold", 10, 0, 2 * kBlockLength, 20, std::nullopt, false},
      {"the answer, with the stream far on", 300, 100, 1, 100, 100, true},
      {"the answer, or the stream's next one lap on", 355, 100, 1, 100, std::nullopt, false},
      {"the answer, which is also the stream's next", 99, 100, 0, 100, 100, false},
      {"a little way into an answer whose start was lost", 300, 100, kBlockLength + 20, 101, 101, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    StreamCount count(c.Stream);
    if (c.Asked != 0) count.NoteRequest(c.Asked);
    count.Pass(c.Between);
    const StreamCount::Placement placement = count.Place(WireNumber(c.Arrives));
    EXPECT_EQ(placement.Block, c.Placed);
    EXPECT_EQ(placement.AnswerTaken, c.AnswerTaken);
    EXPECT_EQ(count.RequestOpen(), c.Asked != 0 && !c.AnswerTaken);
  }
}

// While a request may still be taken, the block that carries its number one lap on is not the stream's for certain.
TEST(StreamCountTest, ARequestStaysOpenUntilAnAnswerAloneExplainsABlock) {
  for (const bool answer_seen : {true, false}) {
    SCOPED_TRACE(answer_seen);
    StreamCount count(300);
    count.NoteRequest(100);
    if (answer_seen) count.Pass(1);
    // Seen, the answer closes the request; without it the stream goes on, and block 100 may yet come.
    int64_t block = answer_seen ? 100 : 301;
    ASSERT_EQ(count.Place(WireNumber(block)).Block, block);
    while (++block < 356) ASSERT_EQ(count.Place(WireNumber(block)).Block, block);
    EXPECT_EQ(count.Place(WireNumber(block)).Block, answer_seen ? std::optional(block) : std::nullopt);
  }
}

TEST(StreamCountTest, ARequestIsForABlockWhoseNumberNoOtherOpenRequestCarries) {
  StreamCount count(10);
  count.NoteRequest(11);
  EXPECT_EQ(count.RequestTarget(11, false), 11);
  EXPECT_EQ(count.RequestTarget(11, true), 10);
  count.NoteRequest(10);
  EXPECT_EQ(count.RequestTarget(11 + 256, false), 9 + 256);
}

}  // namespace
}  // namespace qx::test
