// The switches of "Your profile". They change the running mailer only, never a file.
#pragma once

#include <string>
#include <string_view>

#include "console/menu/console_menus.h"

namespace qx {

inline constexpr std::string_view kNotAvailable = "n/a";

// The setting's value in three characters; kNotAvailable where the configuration leaves no choice.
std::string SettingText(MenuTopic topic);

// Does nothing to a setting that is not available.
void ToggleSetting(MenuTopic topic);

}  // namespace qx
