// MODEM.QX: modem commands to send before dialling certain nodes, and nodes not to dial at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/bytes.h"
#include "line/nodelist/node_record.h"
#include "platform/flags.h"

namespace qx {

inline constexpr std::string_view kModemRulesFileName = "MODEM.QX";

enum class ModemRuleFlag : uint16_t {
  kUnused = 0x1,
  kNoDial = 0x2,
  // For a node that matches, the list ends before this rule.
  kStop = 0x4,
};
QX_FLAGS(ModemRuleFlag);

struct ModemRuleRecord {
  static constexpr size_t kSize = 58;
  static constexpr size_t kConditionSize = 24;
  static constexpr size_t kCommandSize = 32;

  void Encode(ByteWriter& out) const;
  static ModemRuleRecord Decode(ByteReader& in);

  std::string Condition;
  // "|" stands for a carriage return.
  std::string Command;
  Flags<ModemRuleFlag> Options;
};

// What conditions can ask about a node.
struct NodeTraits {
  int Speed = 0;
  Flags<NodeFlag> FlagBits;
  std::string AddressText;
  std::string FlagsText;
};

// True when every word of `conditions` holds, and there is at least one. A word is a flag or the node's address, or
// "<", "=" or ">" and a speed. "!" in front negates it; "\" takes the meaning from a first character.
bool NodeMatchesConditions(const NodeTraits& node, std::string_view conditions);

// What the rules say about one node.
struct ModemRules {
  // Trimmed and not empty, in the order of the file.
  std::vector<std::string> Commands;
  bool NoDial = false;
  // The log line for a file that could not be opened or read to its end; else empty.
  std::string Problem;
};

// Nothing with the NOMDM option or without the file.
ModemRules ReadModemRules(const NodeTraits& node);

enum class SpeedCap : uint8_t { kAlways, kUnlessLocked };
// The rate at which to dial a node with this nodelist speed code: its own, capped at the configured rate.
int NodeDialSpeed(int speed_code, SpeedCap cap);

}  // namespace qx
