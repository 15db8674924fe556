// The receiving protocols' side of the disk: where a file goes, writing it, and making it known once it is safe.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/files/kes_file.h"
#include "foundation/time/date_time.h"
#include "transfer/support/context.h"

namespace qx {

// What a sender says of a file before its data.
struct AnnouncedFile {
  std::string Name;   // as sent: never to be used as a path
  int64_t Size = 0;   // 0: empty or not told
  UnixTime Time = 0;  // 0: not told
};

// `short_name` in the inbound directory; in mail sessions packets and request lists get this task's extensions.
std::string ReceivePath(const TransferContext& context, std::string short_name);

// What is already there under the name chosen. Files count as the same when their dates are.
enum class ExistingFile : uint8_t {
  kNone,
  kEmpty,      // a file without content, which may be written over
  kPartial,    // the beginning of the announced file
  kIdentical,  // all of it
};

struct Placement {
  std::string Path;
  ExistingFile Existing = ExistingFile::kNone;
  int64_t Size = 0;  // of the existing file
};

struct PlacementRules {
  bool CanResume = true;  // the protocol can skip what is already here
  bool ReuseEmpty = false;
  bool ReuseInventedNames = true;  // the rules above hold for them too; otherwise such a name must be free
};

// Finds the announced file a place at `wanted_path` or, where something else is in the way, under a name invented from
// it. Logs a change of name, and the failure to invent one.
std::optional<Placement> PlaceFile(TransferSession& session, const std::string& wanted_path,
                                   const AnnouncedFile& announced, PlacementRules rules);

// Lists and counts a file that need not be sent, because it is already at `path`.
void AcceptIdenticalFile(const TransferContext& context, const std::string& path, const AnnouncedFile& announced);

// A file that is being received; nobody else can open it meanwhile. Every failure is logged here.
class IncomingFile {
 public:
  IncomingFile(const TransferContext& context, std::string path, AnnouncedFile announced);
  // What has arrived of an unfinished file stays, with the announced date, to be resumed.
  ~IncomingFile();
  IncomingFile(const IncomingFile&) = delete;
  IncomingFile& operator=(const IncomingFile&) = delete;

  // Checks for room, then creates the file or opens the existing one to go on at `resume_from`. Shows it in the
  // session's window and tells the session.
  [[nodiscard]] bool Open(std::optional<int64_t> resume_from);
  [[nodiscard]] bool Write(std::span<const uint8_t> data);
  // Padding beyond the announced size is not written, but counts as received like the rest of its block.
  [[nodiscard]] bool WriteBlock(std::span<const uint8_t> block);

  // Dates and syncs the file, then lists and counts it. The sender deletes its copy on our word, so the file may be
  // acknowledged only after this has succeeded.
  [[nodiscard]] bool Commit();
  // Closes and deletes the file.
  void Discard();

  const std::string& Path() const { return path_; }
  int64_t Position() const { return position_; }
  // The bytes that have come in this transfer.
  int64_t BytesReceived() const { return position_ - start_; }

 private:
  bool SyncAndClose();
  // Logs LastKesError unless `succeeded`, which it returns.
  bool Report(bool succeeded) const;

  const TransferContext& context_;
  std::string path_;
  AnnouncedFile announced_;
  KesFile file_;
  int64_t start_ = 0;
  int64_t position_ = 0;
};

}  // namespace qx
