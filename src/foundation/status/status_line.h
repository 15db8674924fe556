#pragma once

#include <cstdint>
#include <string_view>

namespace qx {

// Where `ShowStatus` puts its text.
enum class StatusMode : uint8_t {
  kLogOnly = 0,
  kActivity = 1,      // the activity area, with the time, and the log
  kModemList = 2,     // the right-hand list
  kEventLine = 3,     // the upper line of the status box; the event countdown follows the text
  kSession = 4,       // the session window's log area and the log; only the log while there is no such window
  kStateLine = 5,     // the lower line of the status box
  kActivityOnly = 6,  // the activity area, not logged
};

// Reports what the mailer is doing. A text for the log or the activity area begins with its log class and a blank.
// An empty text clears a line of the status box and is ignored elsewhere.
void ShowStatus(StatusMode mode, std::string_view text);

}  // namespace qx
