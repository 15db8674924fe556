#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "line/nodelist/node_record.h"

namespace qx {

// An entry with all that its line in a nodelist or point list needs.
struct NodelistLine {
  // None when the address is not listed.
  static std::optional<NodelistLine> Lookup(const NetAddress& address);

  // The line, with its end, for a keyword that may be empty and the number that goes with it.
  [[nodiscard]] std::string Text(std::string_view keyword, int number) const;

  NodeRecord Node;
  std::string FlagText;  // As "CM,XA".
};

}  // namespace qx
