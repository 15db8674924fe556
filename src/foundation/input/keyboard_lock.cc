/*
 * Locks the keyboard until the password is typed, and carries a password that is still set over a
 * restart in a scrambled file field. Polling code passes keys to FeedKeyboardLock, which swallows
 * them and counts matching characters in g_matched. LoadLockPassword and SaveLockPassword use the
 * same Scramble on the same field.
 */
#include "foundation/input/keyboard_lock.h"

#include <algorithm>
#include <tuple>

#include "foundation/files/kes_file.h"
#include "foundation/input/keyboard.h"
#include "foundation/status/main_screen.h"
#include "foundation/text/checksums.h"
#include "foundation/text/strings.h"
#include "platform/process.h"

namespace qx {
namespace {

constexpr std::string_view kDefaultLockKey = "Tolvarend";
// The field is the last 16 of 252 bytes, so it starts at 236.
constexpr int64_t kLockFieldOffset = kLastCallFileSize - kLockFieldSize;

std::string g_password;
// Stays below the password's length while locked, so it can index the next expected character.
size_t g_matched = 0;

// Its own inverse.
void Scramble(MutableByteSpan field) {
  const std::string key = GetEnvText("QX_LOCK_KEY");
  uint32_t state = Crc32Of(AsBytes(key.empty() ? kDefaultLockKey : key));
  // The bytes mixed in depend only on the key and the position, so a second pass with the same key
  // restores the field.
  for (uint8_t& byte : field) {
    state = state * 1664525 + 1013904223;
    byte ^= (state >> 16) % 255;
  }
}

}  // namespace

void SetKeyboardLockPassword(std::string_view password) {
  g_password = CutText(password, kMaxLockPasswordLength);
  g_matched = 0;
}

bool KeyboardLocked() { return !g_password.empty(); }

bool FeedKeyboardLock(Key key) {
  if (!KeyboardLocked()) return true;
  // With "abc" set, the keys a, b, x take the count to 1, 2 and back to 0.
  g_matched = KeyChar(key) == g_password[g_matched] ? g_matched + 1 : 0;
  if (g_matched == g_password.size()) {
    // Unlocks before the status line is redrawn. The completing key is still reported as taken, so
    // it has no other effect.
    SetKeyboardLockPassword({});
    ShowKeyboardLockLine();
  }
  return false;
}

bool EscPressed() {
  const Key key = TakeTypedKey();
  // Key::kNone is ruled out first, because feeding it to the lock would reset the match on each
  // empty poll.
  return key != Key::kNone && FeedKeyboardLock(key) && MouseAsKey(key) == Key::kEsc;
}

bool QuitKeyWaiting() { return PollKey() == Key::kAltQ && FeedKeyboardLock(Key::kAltQ); }

void LoadLockPassword(std::string_view last_call_file) {
  KesFile file;
  Bytes field(kLockFieldSize);
  if (!KesFileOpen(last_call_file, kUpdateDenyWrite, file) || KesFileSize(file) != kLastCallFileSize ||
      !KesFileReadAt(file, kLockFieldOffset, field) || field == Bytes(kLockFieldSize)) {
    return;
  }
  Scramble(field);
  // Under another key the field is noise, which must not become a password that nobody knows.
  const size_t length = field[0];
  const auto is_zero = [](uint8_t byte) { return byte == 0; };
  // A length of 5 is accepted only if bytes 6 to 15 are all zero.
  if (length <= kMaxLockPasswordLength && length > 0 &&
      std::ranges::all_of(ByteSpan(field).subspan(1 + length), is_zero)) {
    SetKeyboardLockPassword(ByteReader(field).Counted(kMaxLockPasswordLength));
  }
  // Reached for a rejected field as well, so noise is cleared too.
  std::ignore = KesFileWriteAt(file, kLockFieldOffset, Bytes(kLockFieldSize));
}

void SaveLockPassword(std::string_view last_call_file) {
  KesFile file;
  if (!KeyboardLocked() || !KesFileOpenOrCreate(last_call_file, kUpdateDenyWrite | KesOpenMode::kPrivate, file)) return;
  ByteWriter out;
  out.Counted(g_password, kMaxLockPasswordLength);
  Bytes field = out.Take();
  Scramble(field);
  // A shorter file grows by zeros up to the field.
  std::ignore = KesFileWriteAt(file, kLockFieldOffset, field) && KesFileTruncate(file);
}

}  // namespace qx
