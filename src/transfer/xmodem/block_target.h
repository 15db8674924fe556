#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "transfer/support/file_progress.h"
#include "transfer/support/incoming_file.h"
#include "transfer/support/transfer_line.h"
#include "transfer/xmodem/wire.h"
#include "transfer/xmodem/xmodem.h"

namespace qx {

// Where the blocks of a received file go. The file is made only when its first block, or its end, arrives. After any
// failure, which is logged here, the transfer must be aborted.
class BlockTarget {
 public:
  BlockTarget(TransferContext context, const XmodemReceiveOptions& options, TransferLine& line,
              std::optional<std::string> modem7_name);

  // Finds the file of a header block its place. With `can_resync`, what is already here need not come again. The
  // file's rate counts from `started_ms`, when the block began to arrive.
  [[nodiscard]] bool Announce(const AnnouncedFile& file, bool can_resync, int64_t started_ms);
  // The same for a file that begins without a header, at its first block.
  [[nodiscard]] bool AnnounceHeaderless(int64_t started_ms);

  // Some or all of the announced file is here already, so the sender must be told where to go on.
  bool AlreadyBegun() const { return skipped_ || (place_ && place_->Existing == ExistingFile::kPartial); }
  // The block to be stored next; behind the last for a file that is already here.
  int64_t ExpectedBlock() const { return expected_block_; }
  [[nodiscard]] bool Store(const BlockData& data);

  // All that was announced has come.
  bool Whole() const { return skipped_ || BlockOffset(expected_block_) >= announced_.Size; }
  // True when the end of the file may be acknowledged.
  [[nodiscard]] bool Finish();

 private:
  bool AwaitsIdentification() const;
  bool IsFirstOfFts1Transfer() const;
  bool IdentifyCaller(const BlockData& first_block);
  bool PlaceAsPacket();
  bool PlaceUnderAnnouncedName(bool can_resync);
  bool Place(const std::string& wanted_path, PlacementRules rules);
  bool Open();
  static bool DiskFailed();

  TransferContext context_;
  const XmodemReceiveOptions& options_;
  TransferLine& line_;
  std::optional<std::string> modem7_name_;
  AnnouncedFile announced_;
  std::optional<Placement> place_;
  std::optional<FileProgress> progress_;
  std::optional<IncomingFile> file_;
  int64_t expected_block_ = 1;
  bool skipped_ = false;
};

}  // namespace qx
