// The send list QXSNDLST.TMP: everything that one session is to send, and what became of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/files/kes_file.h"
#include "platform/flags.h"

namespace qx {

enum class SendFlag : uint32_t {
  kKillWhenSettled = 0x10,  // Once the session has settled its message or queue entry.
  kTruncateWhenSettled = 0x20,
  kKillAfterSending = 0x40,
  kTruncateAfterSending = 0x80,
  kTemporary = 0x100,  // Deleted after the attempt, whatever its result. Every packet and request list is.
  kRequestList = 0x800,
  kPacket = 0x1000,
  kEmptyPacket = 0x2000,
  kHasSendAsName = 0x4000,  // Follows from the name; nobody needs to give it.
  kMaskMatch = 0x8000,      // One of the files that a queue entry's mask matched.
  kFromQueue = 0x10000,
  kRequestMarker = 0x20000,  // Stands for a queued file request; there is no file to send.
  kPollMarker = 0x40000,     // Likewise for a queued poll.
  kSpoolFile = 0x80000,
  kAccountedFor = 0x800000,  // An attached file whose message has been settled.
  kFileError = 0x1000000,    // Not sent because it could not be opened or read.
  kAttempted = 0x2000000,
  kExcluded = 0x4000000,
  kSent = 0x8000000,
};
QX_FLAGS(SendFlag);

using SendListFlags = Flags<SendFlag>;

enum class SendCategory {
  kAll,
  kRequestLists,  // This one and the next four leave out entries whose transfer was attempted.
  kPackets,
  kUnsent,
  kUnsentButRequestLists,
  kTemporary,
  kSentPackets,
  kQueueResults,  // Everything from the static queue, and the request lists that were sent.
};

struct SendListEntry {
  bool IsIn(SendCategory category) const;

  std::string FileName{};
  std::string SendAsName{};  // Empty when the file goes under its own name.
  SendListFlags Flags{};
  int32_t Reference = 0;  // The position of a queue record, or the number of the message that attaches the file.
  int64_t Position = 0;   // Of the entry in the list.
};

// Entries are appended and their flags rewritten; neither moves the place where reading goes on. Every operation
// leaves its outcome in Error().
class SendList {
 public:
  // None when the file cannot be created.
  static std::unique_ptr<SendList> Create();

  [[nodiscard]] bool SendListAdd(SendListEntry entry);

  void SendListRewind() { read_position_ = 0; }

  // The next entry of the category. None at the end of the list, and on failure: see Failed().
  std::optional<SendListEntry> SendListFindNext(SendCategory category);

  // All entries of the category, from the start of the list; none on failure. Reading then stands at the end.
  std::optional<std::vector<SendListEntry>> Collect(SendCategory category);

  // Adds flags to an entry that was read from the list, here and on disk.
  [[nodiscard]] bool SendListSetFlags(SendListEntry& entry, SendListFlags flags);

  // Flags the unsent packets that hold no message.
  [[nodiscard]] bool MarkEmptyPackets();

  int Count() const { return count_; }
  bool RequestListsPresent() const { return request_lists_present_; }

  // The list holds nothing but the empty packet with which an FTS-1 session must begin.
  bool SendListOnlyEmptyPacket() const { return only_empty_packet_; }
  void SetOnlyEmptyPacket() { only_empty_packet_ = true; }

  KesErrorCode Error() const { return error_; }
  bool Failed() const { return error_ != KesErrorCode::kNone; }

  // The log line "? <file>: <reason>".
  std::string ErrorLine() const;

 private:
  explicit SendList(KesFile file) : file_(std::move(file)) {}

  bool Note(bool succeeded);
  std::optional<SendListEntry> ReadNext();

  KesFile file_;
  int64_t size_ = 0;
  int64_t read_position_ = 0;
  int count_ = 0;
  bool request_lists_present_ = false;
  bool only_empty_packet_ = false;
  KesErrorCode error_ = KesErrorCode::kNone;
};

// The list of the current session, or of a pack of the static queue; null between them.
// Written by: mail/queue, mail/send, script/commands, session/call, session/request.
inline std::unique_ptr<SendList> g_send_list;

std::string SendListFileName();

// Creates g_send_list unless it exists.
[[nodiscard]] bool EnsureSendList();
// Destroys it and deletes its file.
void DisposeSendList();

}  // namespace qx
