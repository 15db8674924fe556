/*
 * Plays a SEAlink sender: the header as block 0, the data from block 1, an EOT, then a second EOT
 * in answer to the next request, which ends the batch. Run keeps that order, while TakeAnswers
 * gathers incoming bytes and Take consumes them three at a time to move acknowledged_ forwards.
 * The first problem stays in failure_ and ends the run.
 */
#include "support/sealink_peer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "foundation/text/ascii.h"
#include "transfer/xmodem/wire.h"

namespace qx::test {
namespace {

constexpr int kAnswerSeconds = 20;

class WaitingSender {
 public:
  WaitingSender(TestCaller& line, std::string_view data, int window) : line_(line), data_(data), window_(window) {}

  std::string Run(std::string_view name) {
    if (!line_.Sees("C", kAnswerSeconds)) return "no receiver";
    HeaderBlock header{.File = {.Name = std::string(name), .Size = static_cast<int64_t>(data_.size())},
                       .Program = "WAITING",
                       .OverdriveOffered = true};
    line_.Send(AsText(EncodeBlock(ascii::kSoh, 0, header.Encode(HeaderForm::kSeaLink), BlockCheck::kCrc)));
    if (!AwaitAck(0)) return failure_;
    const int64_t last = BlockCount(static_cast<int64_t>(data_.size()));
    for (int64_t block = 1; block <= last; ++block) {
      BlockData data{};
      // A short last block keeps this padding; the true length went out in the header.
      data.fill(ascii::kSub);
      const std::string_view part = data_.substr(static_cast<size_t>(BlockOffset(block)), kBlockSize);
      std::copy(part.begin(), part.end(), data.begin());
      line_.Send(AsText(EncodeBlock(ascii::kSoh, block, data, BlockCheck::kCrc)));
      // With a window of 127, block 127 must be followed by the ACK of block 1 before block 128
      // may go.
      if (!TakeAnswers(block - window_ + 1)) return failure_;
    }
    line_.Send(std::string(1, static_cast<char>(ascii::kEot)));
    // The EOT is acknowledged under the number after the last block.
    if (!AwaitAck(last + 1)) return failure_;
    if (!line_.Sees("C", kAnswerSeconds)) return "no request for the next file";
    line_.Send(std::string(1, static_cast<char>(ascii::kEot)));
    return {};
  }

 private:
  // Reads what has come, and waits while the ACKs lag further behind than the window allows.
  bool TakeAnswers(int64_t needed) {
    answers_ += line_.TakeWaiting();
    while (Take()) {
    }
    while (acknowledged_ < needed) {
      // Take also returns false for a bad answer, which more bytes would not cure.
      if (!failure_.empty()) return false;
      const std::string more = line_.Read(1, kAnswerSeconds);
      if (more.empty()) return Fail("no ACK for block " + std::to_string(needed));
      answers_ += more;
      while (Take()) {
      }
    }
    return failure_.empty();
  }

  bool AwaitAck(int64_t block) { return TakeAnswers(block); }

  // One whole answer off the front; false when there is none yet, or it is not an ACK.
  bool Take() {
    if (answers_.size() < 3) return false;
    const auto number = static_cast<uint8_t>(answers_[1]);
    if (answers_[0] != ascii::kAck || static_cast<uint8_t>(answers_[2]) != Complement(number)) {
      return Fail("an answer other than ACK: " + std::to_string(static_cast<uint8_t>(answers_[0])));
    }
    answers_.erase(0, 3);
    // The wire carries eight bits of the number, so the distance forwards is added: after 250, an
    // ACK of 3 is 9 further modulo 256, hence block 259. From the initial -1, an ACK of 0 is 1
    // further.
    acknowledged_ += WireNumber(number - acknowledged_);
    return true;
  }

  bool Fail(std::string reason) {
    if (failure_.empty()) failure_ = std::move(reason);
    return false;
  }

  TestCaller& line_;
  std::string_view data_;
  int window_;
  std::string answers_;
  int64_t acknowledged_ = -1;
  std::string failure_;
};

}  // namespace

std::string SendWaitingForAcks(TestCaller& line, std::string_view name, std::string_view data, int window) {
  return WaitingSender(line, data, window).Run(name);
}

}  // namespace qx::test
