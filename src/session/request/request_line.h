// One line of a request file: a name, then perhaps "!password", then perhaps "+time" or "-time".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/time/date_time.h"

namespace qx {

// Asks only for files that were written after a time, or only for the others.
struct UpdateCondition {
  enum class Kind : char { kNewer = '+', kNotNewer = '-' };

  bool Admits(UnixTime write_time) const { return (write_time > Time) == (Type == Kind::kNewer); }
  bool operator==(const UpdateCondition&) const = default;

  Kind Type = Kind::kNewer;
  UnixTime Time = 0;
};

struct FileRequest {
  // Any bytes will do. The name is empty only for a blank line.
  static FileRequest Parse(std::string_view line);

  std::string Line() const;

  // The line for the log, which holds neither the password nor a control character.
  std::string LogText() const;

  bool operator==(const FileRequest&) const = default;

  std::string Name{};  // a file, a mask or an alias in upper case; otherwise as the remote sent it
  std::string Password{};
  std::optional<UpdateCondition> Update{};
};

// None for 0 and for anything but a decimal number.
std::optional<UnixTime> ParseUpdateTime(std::string_view digits);

}  // namespace qx
