/*
 * Tells from the separators in the text which leading part is missing: a leading dot lacks the
 * boss address, no colon the zone, and no slash the net too.
 */
#include "line/address/partial_address.h"

#include "foundation/text/strings.h"

namespace qx {

std::string ExpandPartialAddress(const NetAddress& base, std::string_view text) {
  constexpr size_t kMaxAddressLength = 23;
  std::string missing;
  if (text.starts_with('.')) {
    missing = AddressToText(base.Boss());
  } else if (!Contains(text, ':')) {
    missing = std::to_string(base.Zone) + ':';
    if (!Contains(text, '/')) missing += std::to_string(base.Net) + '/';
  }
  return CutText(missing + std::string(text), kMaxAddressLength);
}

}  // namespace qx
