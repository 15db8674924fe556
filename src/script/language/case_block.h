#pragma once

#include <optional>
#include <string>
#include <vector>

#include "script/language/script_reader.h"

namespace qx {

// The entries between "case" and "endcase", with the system macros expanded.
struct CaseBlock {
  struct Entry {
    std::string Condition;
    std::string Command;
  };

  std::vector<Entry> Entries;
  // The commands for a time-out and for a lost carrier.
  std::optional<std::string> Default;
  std::optional<std::string> NoCarrier;
  // The text of a script error, when the block is no good.
  std::optional<std::string> Error;
};

// Reads from behind the word "case" through "endcase".
CaseBlock ReadCaseBlock(ScriptReader& reader);

}  // namespace qx
