// The static queue that every task shares: its file FILQUEUE.QX, its records and the passes over them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/kes_file.h"
#include "mail/queue/file_queue_entry.h"

namespace qx {

std::string FileQueuePath();

// The static queue: files, spool directories, file requests and polls that wait for an address without a message.
// Every task and the console share the file. Records are only appended, or have their status changed in place; only
// the pack (queue_pack.h) removes them.
//
// An operation that fails leaves its reason in LastError, one that succeeds clears it.
class FileQueue {
 public:
  static constexpr int32_t kFirstRecord = FileQueueHeader::kSize;

  enum class Access { kShared, kExclusive };
  enum class OpenResult { kOpen, kInUse, kInvalidHeader, kFailed };

  // The passes that a session makes over the queue with NextDueForRemote.
  enum class Pass {
    kFirst,
    kDuringSession,  // at the end of a batch, when it is too late for requests
  };

  // Opens the file, creating it when there is none, and stands at the first record. See also OpenFileQueueWaiting.
  OpenResult Open(Access access);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }

  KesErrorCode LastError() const { return last_error_; }
  bool Failed() const { return last_error_ != KesErrorCode::kNone; }

  // Makes reading go on at the record at `position`, and see what others have changed since.
  void Seek(int32_t position);

  // The next entry that has none of the `skipped` bits. None at the end of the file, or, when Failed, at a damaged
  // record. A last record that is not whole counts as the end: its writer may be at work, or was killed.
  std::optional<FileQueueEntry> ReadNext(Flags<FileQueueStatus> skipped);

  // The entry at `position`, whatever its status; none as for ReadNext. Does not disturb a walk with ReadNext.
  std::optional<FileQueueEntry> ReadAt(int32_t position);

  // Adds an entry for entry.Address and fills in its AddressText, Length and Position. The caller must hold the
  // FileQueueLock. Fails with kInvalidFormat for a deleted entry or one that lacks a text it announces, and with
  // kAccessDenied until an interrupted pack has been recovered.
  [[nodiscard]] bool Append(FileQueueEntry& entry);

  // Returns once what was appended is on disk. A change of status does so first: a new entry may replace an old one.
  [[nodiscard]] bool Flush();

  [[nodiscard]] bool SetStatus(int32_t position, Flags<FileQueueStatus> status);
  [[nodiscard]] bool SetStatusTime(int32_t position, Flags<FileQueueStatus> status, UnixTime modifier_time);

  // Whether a live File entry other than the one at `except_position` still sends the file, however it spells
  // the path. Also true when Failed.
  bool FileStillQueued(std::string_view file_name, int32_t except_position);

  // The next entry to send to the connected remote under the current event; none as for ReadNext.
  std::optional<FileQueueEntry> NextDueForRemote(Pass pass);

  // Prepares a Pass::kFirst: back to the first record, with the three marks below cleared.
  void BeginFirstPass();

  // Where the last pass stopped reading; 0 before the first.
  int32_t ScanEnd() const { return scan_end_; }

  // The first spool entry that the first pass met; 0 for none.
  int32_t SpoolStart() const { return spool_start_; }
  void SetSpoolStart(int32_t position) { spool_start_ = position; }

  // A spool file stays on disk although it had its turn: spool entries are not offered again in this session.
  void MarkSessionChange() { session_changed_ = true; }

  // The time against which After and Until are tested: that of Open, until SetNow takes it anew.
  UnixTime Now() const { return now_; }
  void SetNow();

  const FileQueueHeader& Header() const { return header_; }

  // Once a day, and after an interrupted pack.
  bool PackDue() const;

 private:
  friend class FileQueuePacker;

  OpenResult Create();
  OpenResult ReadHeader();

  // These give none, without an error, when the file ends too early. The bytes are valid until the next read.
  std::optional<ByteSpan> Window(int32_t position, size_t size, size_t read_ahead);
  std::optional<ByteSpan> RecordAt(int32_t position, size_t read_ahead);
  std::optional<FileQueueEntry> EntryAt(int32_t position, size_t read_ahead);

  // The end of the last whole record.
  std::optional<int32_t> FindEnd();
  bool CutAt(int32_t position);
  bool OverwriteStatus(int32_t position, ByteSpan bytes);
  bool IsDueForRemote(const FileQueueEntry& entry) const;
  bool Fail(KesErrorCode error);

  KesFile file_;
  FileQueueHeader header_;
  KesErrorCode last_error_ = KesErrorCode::kNone;
  Bytes buffer_;
  int32_t buffer_start_ = 0;
  int32_t read_position_ = kFirstRecord;
  int32_t whole_up_to_ = kFirstRecord;  // the records before this position are known not to be torn
  bool unflushed_ = false;
  UnixTime now_ = 0;
  int32_t scan_end_ = 0;
  int32_t spool_start_ = 0;
  bool session_changed_ = false;
};

// The instance of the scan, the pack and the running session.
// Written by: mail/queue, mail/send.
inline std::unique_ptr<FileQueue> g_file_queue;

// Creates g_file_queue, closed, when there is none.
FileQueue& EnsureFileQueue();
void DisposeFileQueue();

}  // namespace qx
