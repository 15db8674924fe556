#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/time/deadline.h"
#include "transfer/support/context.h"

namespace qx {

// A connection for the length of one protocol call, with the operator looking on. Every wait keeps the session's
// window and the keyboard alive, and ends early once the line is broken.
class TransferLine {
 public:
  enum class KeyboardLock : uint8_t { kObeyed, kIgnored };

  explicit TransferLine(const TransferContext& context, KeyboardLock lock = KeyboardLock::kObeyed)
      : connection_(*context.Line), session_(*context.Session), lock_(lock) {}

  Connection* operator->() { return &connection_; }
  TransferSession& Session() { return session_; }

  // Takes the waiting keys. Esc or Alt-X aborts the transfer, which is logged with the file and position last noted.
  void PollTransferKeys();
  void NoteFile(std::string_view name);
  void NotePosition(int64_t position) { position_ = position; }
  const std::string& File() const { return file_; }

  // Terminal mode never hangs up.
  void HangUp();
  bool HungUp() const { return hung_up_; }

  bool Aborted() const { return abort_ != Abort::kNone; }
  bool AbortedWithAltX() const { return abort_ == Abort::kAltX; }
  // The remote has taken nothing for a minute.
  bool Stalled() const { return stalled_; }
  // Aborted, stalled or without carrier.
  bool Broken() { return Aborted() || stalled_ || !connection_.Carrier(); }

  // Whether the cancel semaphore ends the session; the line has then been dropped.
  bool CancelledBySemaphore() { return session_.CancelRequested(); }

  // Reading. What has already arrived can be read from a broken line too.

  bool InputWaiting() { return !connection_.Peek().empty(); }
  bool AwaitInput(Deadline deadline);
  std::optional<uint8_t> Peek(Deadline deadline);
  std::optional<uint8_t> Read(Deadline deadline);
  std::optional<uint8_t> ReadIfWaiting();
  // Drops input up to and including `wanted`; false when that does not come.
  bool DropUntil(uint8_t wanted, Deadline deadline);
  // Drops input until there has been none for `quiet_tenths`, or until `limit`.
  void DropUntilQuiet(int quiet_tenths, Deadline limit);

  // Writing. On a broken line, what does not fit at once is lost: callers test Broken.

  void Write(std::span<const uint8_t> bytes);
  void Write(uint8_t byte) { Write(std::span(&byte, 1)); }
  void AwaitOutputEmpty(Deadline deadline);

 private:
  enum class Abort : uint8_t { kNone, kEsc, kAltX };

  Connection& connection_;
  TransferSession& session_;
  KeyboardLock lock_;
  Abort abort_ = Abort::kNone;
  bool stalled_ = false;
  bool hung_up_ = false;
  std::string file_;
  int64_t position_ = 0;
};

}  // namespace qx
