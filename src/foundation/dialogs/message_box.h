#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "foundation/files/kes_error.h"
#include "platform/keys.h"
#include "toolkit/window.h"

// Centred boxes that report something. Time-outs are in tenths of a second, 0 for none, and run only while key
// time-outs are enabled; in the nodelist manager a box always waits for its key. Every box leaves screen, cursor and
// key time-out as it found them.

namespace qx {

// How long an error is usually shown.
inline constexpr int kErrorBoxTenths = 100;

// Shows `text` while work goes on, until the window returned is destroyed.
[[nodiscard]] std::unique_ptr<Window> OpenPopupMessage(std::string_view text, std::string_view header = {},
                                                       std::string_view footer = {});

// Shows `text` until a key, or for at most `wait_seconds` even when key time-outs are disabled. Returns the key (a
// mouse button as Enter or Esc), or the time-out key.
Key PopupMessage(std::string_view text, std::string_view header, std::string_view footer, int wait_seconds);

// Shows `text` for two seconds; returns the key that cut it short.
std::optional<Key> ShowBriefMessage(std::string_view text);

enum class MessageKind : uint8_t { kNote, kError };

// Shows the text of `code`, and `text` below it, until Esc.
void ShowMessageBox(std::string_view text, KesErrorCode code, MessageKind kind, int timeout_tenths = kErrorBoxTenths);
void ErrorBoxByCode(KesErrorCode code, int timeout_tenths = kErrorBoxTenths);

// An error about a file, with a prompt for the keys that answer it. Returns the first of `keys` (capitals, or Esc)
// that is typed in either case. The time-out counts as Esc.
char MultiLineErrorBox(std::string_view path, std::string_view message, std::string_view prompt, KesErrorCode code,
                       std::string_view keys, int timeout_tenths);

// Reports that a directory list could not read `mask`.
void ShowPickerError(std::string_view mask, KesErrorCode code);

}  // namespace qx
