// The blocks in what a sender streams, found also where noise or a purge at the sender has broken their frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "transfer/support/transfer_line.h"
#include "transfer/xmodem/wire.h"

namespace qx {

// How long the bytes of one block may take: each after the one before, and all of them.
inline constexpr int kBlockGapTenths = 25;
inline constexpr int kWholeBlockTenths = 300;

class BlockScanner {
 public:
  struct Item {
    enum class Kind : uint8_t {
      kNothing,  // silence until the deadline
      kByte,     // one byte outside any block
      kBlock,    // a block whose check holds
      kDamaged,  // what looked like a block, with its number, until its check failed
    };
    Kind What = Kind::kNothing;
    uint8_t Number = 0;  // the block's, or the byte itself
    BlockData Data{};
    size_t Length = 0;  // taken from the line
  };

  BlockScanner(TransferLine& line, BlockCheck check) : line_(line), check_(check) {}

  // The next item; a block once all of it has come. Bytes beyond it stay on the line.
  Item Next(Deadline deadline);
  // Forgets what has been taken from the line and not yet returned.
  void Drop() { taken_.clear(); }
  void SetCheck(BlockCheck check) { check_ = check; }

 private:
  size_t BlockLength() const;
  // Takes bytes from the line until `count` are held; false when they do not come in time.
  bool Hold(size_t count, Deadline limit);
  Item Take(Item item);

  TransferLine& line_;
  BlockCheck check_;
  std::vector<uint8_t> taken_;
};

}  // namespace qx
