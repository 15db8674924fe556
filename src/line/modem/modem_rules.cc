/*
 * The rule file is read record by record in its own order, and each rule whose conditions fit the
 * node adds a command, forbids dialling or ends the list. The file is opened anew on each call of
 * `ReadModemRules`, and trouble with it is reported in `Problem` beside whatever was gathered. The
 * dialling rate is worked out separately, from the nodelist speed code and the configuration.
 */
#include "line/modem/modem_rules.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/files/kes_file.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "line/port/port.h"
#include "platform/code_page.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "startup/identity.h"

namespace qx {
namespace {

bool TakePrefix(std::string_view& word, char prefix) {
  if (!word.starts_with(prefix)) return false;
  word.remove_prefix(1);
  return true;
}

bool ConditionHolds(const NodeTraits& node, const std::string& flag_list, std::string_view word) {
  // The order of the prefixes is fixed: "!" first, then a comparison or "\". So "!\=X" asks for
  // the absence of the text "=X".
  const bool negated = TakePrefix(word, '!');
  for (const char comparison : {'<', '=', '>'}) {
    if (!TakePrefix(word, comparison)) continue;
    const std::optional<int32_t> speed = AllCharsInSet(word, kDigits) ? ParseInteger(word) : std::nullopt;
    // A speed that cannot be read fails the word even when it is negated.
    if (!speed) return false;
    // For a node of 2400 and the word "!<9600", `actual` is '<', which equals the comparison, and
    // the negation turns that into false.
    const char actual = node.Speed < *speed ? '<' : node.Speed > *speed ? '>' : '=';
    return (actual == comparison) != negated;
  }
  TakePrefix(word, '\\');
  // The commas on both sides keep "V32" from being found inside "V32B".
  const bool listed = Contains(flag_list, "," + std::string(word) + ",");
  // Only the names of the flag table stand for a bit here; the aliases that also set one are plain text.
  const std::span<const NodeFlagInfo> table = NodelistFlagTable();
  const auto named = std::ranges::find(table, word, &NodeFlagInfo::Name);
  // The text and the bits need not agree; either one satisfies the word.
  return listed != negated || (named != table.end() && node.FlagBits.Has(named->Bit) != negated);
}

// False when the list ends here.
bool ApplyRule(const ModemRuleRecord& rule, const NodeTraits& node, ModemRules& rules) {
  // A blank condition matches no node, so such a rule is passed over.
  if (rule.Options.Has(ModemRuleFlag::kUnused) || !NodeMatchesConditions(node, rule.Condition)) return true;
  rules.NoDial = rule.Options.Has(ModemRuleFlag::kNoDial);
  // Commands from earlier matching rules stay in the list even when dialling is forbidden here.
  if (rules.NoDial || rule.Options.Has(ModemRuleFlag::kStop)) return false;
  if (std::string command = TrimText(rule.Command); !command.empty()) rules.Commands.push_back(std::move(command));
  return true;
}

}  // namespace

// `Decode` must read the fields in this same order. Their sizes, 24 + 32 + 2, add up to `kSize`.
void ModemRuleRecord::Encode(ByteWriter& out) const {
  out.Asciiz(Condition, kConditionSize);
  out.Asciiz(Command, kCommandSize);
  out.U16(Options.bits());
}

ModemRuleRecord ModemRuleRecord::Decode(ByteReader& in) {
  return {.Condition = in.Asciiz(kConditionSize),
          .Command = in.Asciiz(kCommandSize),
          .Options = Flags<ModemRuleFlag>::FromBits(in.U16())};
}

bool NodeMatchesConditions(const NodeTraits& node, std::string_view conditions) {
  const std::string flags = UpperCaseStr(TrimTrailing(node.FlagsText));
  const std::vector<std::string> words = SplitWords(UpperCaseStr(conditions), " ,");
  // `all_of` is true for no words at all, so blank conditions have to be refused here.
  if (words.empty() || (flags.empty() && node.AddressText.empty())) return false;
  // Address "1:2/3" with flags "CM,XA" gives ",1:2/3,CM,XA,", in which each item stands between
  // commas.
  const std::string flag_list = "," + node.AddressText + "," + flags + ",";
  return std::ranges::all_of(words, [&](const std::string& word) { return ConditionHolds(node, flag_list, word); });
}

ModemRules ReadModemRules(const NodeTraits& node) {
  const std::string name = SystemFile(kModemRulesFileName);
  // A missing file is normal and leaves `Problem` empty.
  if (g_options.NoMdm || !KesFileExists(name)) return {};
  KesFile file;
  if (!OpenSharedFile(name, kReadDenyWrite, kTenthsPerSecond, file)) {
    return {.Problem = "? Unable to open " + FileErrorText(name)};
  }
  ModemRules rules;
  std::array<uint8_t, ModemRuleRecord::kSize> bytes{};
  while (true) {
    const int64_t count = KesFileRead(file, bytes);
    if (count != std::ssize(bytes)) {
      // A count of zero is the regular end of the file. Any other short count is reported, and the
      // commands found so far are kept.
      if (count != 0) rules.Problem = "? Unable to read " + FileErrorText(name);
      return rules;
    }
    ByteReader in(bytes);
    if (!ApplyRule(ModemRuleRecord::Decode(in), node, rules)) return rules;
  }
}

int NodeDialSpeed(int speed_code, SpeedCap cap) {
  const int node_rate = NodelistSpeedToBps(speed_code);
  // With a locked port speed, callers that pass `kUnlessLocked` get the node's own rate, even
  // above the configured one.
  if (cap == SpeedCap::kUnlessLocked && g_mailer.Has(MailerOption::kLockedPortSpeed)) return node_rate;
  return std::min(node_rate, SpeedCodeToRate(g_mailer.Modem.SpeedCode));
}

}  // namespace qx
