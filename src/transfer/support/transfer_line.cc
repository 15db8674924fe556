/*
 * Moves bytes between a protocol and its connection while the operator's keys and the session's
 * window are still served. The waiting loops poll the keys, test for a broken line or a passed
 * deadline, and only then wait on the connection. Read, Peek and the Drop functions all wait
 * through AwaitInput. An abort or a stall is kept in a flag that nothing here clears, so it ends
 * every later wait as well.
 */
#include "transfer/support/transfer_line.h"

#include "foundation/input/keyboard.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/process/program.h"
#include "transfer/support/transfer_log.h"

namespace qx {
namespace {

constexpr int kStallTenths = 600;

}  // namespace

void TransferLine::PollTransferKeys() {
  session_.Refresh();
  for (Key key = TakeTypedKey(); key != Key::kNone; key = TakeTypedKey()) {
    // A key that the lock holds back goes no further, so Esc does not abort then.
    if (lock_ == KeyboardLock::kObeyed && !FeedKeyboardLock(key)) continue;
    // After the first abort, keys are still taken but change nothing: it is logged once, and the
    // first key decides between Esc and Alt-X.
    if (Aborted() || (key != Key::kEsc && key != Key::kAltX)) continue;
    LogAbortedFromKeyboard(session_, file_, position_);
    abort_ = key == Key::kAltX ? Abort::kAltX : Abort::kEsc;
    session_.NoteOperatorAbort();
  }
}

void TransferLine::NoteFile(std::string_view name) {
  file_ = name;
  position_ = 0;
}

void TransferLine::HangUp() {
  if (g_program.TerminalModeActive) return;
  connection_.HangUp();
  hung_up_ = true;
}

bool TransferLine::AwaitInput(Deadline deadline) {
  while (!InputWaiting()) {
    PollTransferKeys();
    // Looks again, because input may have come during the poll; input that waits counts even past
    // the deadline.
    if (Broken() || DeadlinePassed(deadline)) return InputWaiting();
    connection_.WaitForInput();
  }
  return true;
}

std::optional<uint8_t> TransferLine::Peek(Deadline deadline) {
  if (!AwaitInput(deadline)) return std::nullopt;
  return connection_.Peek().front();
}

std::optional<uint8_t> TransferLine::Read(Deadline deadline) {
  return AwaitInput(deadline) ? ReadIfWaiting() : std::nullopt;
}

std::optional<uint8_t> TransferLine::ReadIfWaiting() {
  const std::span<const uint8_t> waiting = connection_.Peek();
  if (waiting.empty()) return std::nullopt;
  const uint8_t byte = waiting.front();
  connection_.Consume(1);
  return byte;
}

bool TransferLine::DropUntil(uint8_t wanted, Deadline deadline) {
  while (const std::optional<uint8_t> byte = Read(deadline)) {
    if (byte == wanted) return true;
    // AwaitInput succeeds at once while input waits, so without this test a steady stream of other
    // bytes would outlast the deadline.
    if (DeadlinePassed(deadline)) break;
  }
  return false;
}

void TransferLine::DropUntilQuiet(int quiet_tenths, Deadline limit) {
  // The quiet time starts afresh after each batch dropped. Broken is tested too, since AwaitInput
  // still returns true for input on a broken line.
  while (!DeadlinePassed(limit) && AwaitInput(SetDeadline(quiet_tenths)) && !Broken()) {
    connection_.Consume(connection_.Peek().size());
  }
}

void TransferLine::Write(std::span<const uint8_t> bytes) {
  bytes = bytes.subspan(connection_.Offer(bytes));
  if (bytes.empty()) return;

  Deadline progress_due = SetDeadline(kStallTenths);
  while (!bytes.empty()) {
    PollTransferKeys();
    if (Broken()) return;
    connection_.WaitForRoom();
    if (const size_t taken = connection_.Offer(bytes); taken > 0) {
      bytes = bytes.subspan(taken);
      // Each byte taken restarts the minute, so a slow line does not count as stalled.
      progress_due = SetDeadline(kStallTenths);
    } else if (DeadlinePassed(progress_due)) {
      LogCannotWrite(session_, file_);
      // Makes Broken true, so the next turn returns and drops the rest.
      stalled_ = true;
    }
  }
}

void TransferLine::AwaitOutputEmpty(Deadline deadline) {
  while (!connection_.OutputEmpty() && !Broken() && !DeadlinePassed(deadline)) {
    PollTransferKeys();
    connection_.WaitForOutputEmpty();
  }
}

}  // namespace qx
