// Finding a system by its sysop's name, in the index of names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text/net_address.h"
#include "line/address/browser_list.h"

namespace qx {

struct UserlistChoice {
  enum class Outcome : uint8_t { kCancelled, kNotFound, kManualEntry, kChosen };

  Outcome Result = Outcome::kCancelled;
  NetAddress Address = {};  // This and the sysop are empty unless an entry was chosen.
  std::string Sysop = {};
};

// Lists the first 512 systems whose sysop's name begins like `name`, which may be given surname first or last. The bar
// starts on the address `known` when that is among them. Without an index of names it counts as cancelled.
UserlistChoice BrowseUserlist(std::string_view name, const NetAddress& known = {}, const BrowseOptions& options = {});

}  // namespace qx
