// The function keys on which the configuration has put commands.
#pragma once

#include <optional>

#include "platform/keys.h"
#include "startup/config/mailer_setup.h"

namespace qx {

inline constexpr int kFunctionKeyCount = 12;

struct UserKeyId {
  const UserFunctionKey& Setup() const;

  int Number = 1;  // of the function key
  bool Shifted = false;
};

// For F1 to F12, with or without Shift.
std::optional<UserKeyId> UserKeyOf(Key key);

// A command of the form "?100" ends the mailer with that errorlevel. Any other is a list of programs, separated by
// ";", that run one after the other until one cannot be started; an empty one stands for the command processor. False
// when the key has no command.
bool RunUserKey(UserKeyId key);

}  // namespace qx
