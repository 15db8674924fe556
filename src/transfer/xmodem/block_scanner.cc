#include "transfer/xmodem/block_scanner.h"

#include <algorithm>

#include "foundation/text/ascii.h"

namespace qx {
namespace {

constexpr size_t kHeadLength = 3;  // SOH, the number and its complement

bool StartsBlock(std::span<const uint8_t> bytes) {
  return bytes.size() >= kHeadLength && bytes[0] == ascii::kSoh && bytes[2] == Complement(bytes[1]);
}

}  // namespace

BlockScanner::Item BlockScanner::Next(Deadline deadline) {
  if (!Hold(1, deadline)) return {};
  if (taken_.front() != ascii::kSoh) return Take({.What = Item::Kind::kByte, .Number = taken_.front(), .Length = 1});

  // Whatever is cut short or is no block at all gives up only its first byte, so that a block that begins inside it
  // is still found.
  const Item stray{.What = Item::Kind::kByte, .Number = ascii::kSoh, .Length = 1};
  const Deadline limit = SetDeadline(kWholeBlockTenths);
  if (!Hold(kHeadLength, limit) || !StartsBlock(taken_)) return Take(stray);
  if (!Hold(BlockLength(), limit)) return Take(stray);

  Item block{.What = Item::Kind::kBlock, .Number = taken_[1], .Length = BlockLength()};
  const auto data = taken_.begin() + kHeadLength;
  std::copy(data, data + kBlockSize, block.Data.begin());
  const Bytes check(data + kBlockSize, taken_.begin() + static_cast<std::ptrdiff_t>(BlockLength()));
  if (check == ComputeBlockCheck(block.Data, check_)) return Take(block);

  // A damaged block; a purge at the sender may have cut it, so the next can begin inside.
  block.What = Item::Kind::kDamaged;
  for (size_t start = 1; start + kHeadLength <= BlockLength(); ++start) {
    if (StartsBlock(std::span(taken_).subspan(start))) {
      block.Length = start;
      break;
    }
  }
  return Take(block);
}

size_t BlockScanner::BlockLength() const {
  return kHeadLength + kBlockSize + (check_ == BlockCheck::kCrc ? sizeof(uint16_t) : sizeof(uint8_t));
}

bool BlockScanner::Hold(size_t count, Deadline limit) {
  while (taken_.size() < count) {
    const Deadline gap = taken_.empty() ? limit : EarlierOf(limit, SetDeadline(kBlockGapTenths));
    if (!line_.AwaitInput(gap)) return false;
    const std::span<const uint8_t> waiting = line_->Peek();
    const size_t more = std::min(waiting.size(), count - taken_.size());
    taken_.insert(taken_.end(), waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(more));
    line_->Consume(more);
  }
  return true;
}

BlockScanner::Item BlockScanner::Take(Item item) {
  taken_.erase(taken_.begin(), taken_.begin() + static_cast<std::ptrdiff_t>(item.Length));
  return item;
}

}  // namespace qx
