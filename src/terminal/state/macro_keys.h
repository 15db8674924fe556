// The keys that send macros: Shift-F1 to F12 the first twelve of a set, Ctrl-F1 to F12 the rest.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/keys.h"

namespace qx {

inline constexpr int kMacrosPerModifier = 12;

// The index in a set of the macro that `key` sends; none for any other key.
inline std::optional<size_t> MacroOfKey(Key key) {
  if (const std::optional<int> number = FunctionKeyNumber(key, KeyModifier::kShift)) return *number - 1;
  if (const std::optional<int> number = FunctionKeyNumber(key, KeyModifier::kCtrl)) {
    return kMacrosPerModifier + *number - 1;
  }
  return std::nullopt;
}

}  // namespace qx
