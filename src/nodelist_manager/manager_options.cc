/*
 * Reduces the command line to upper-case words without their leading sign and looks for known
 * words among them, wherever they stand. The verb and the index switch are sought on the command
 * line alone, while the settings may also come from the option variable. Each setting is assigned
 * in both cases, so a missing word resets it.
 */
#include "nodelist_manager/manager_options.h"

#include <algorithm>
#include <array>
#include <vector>

#include "foundation/text/strings.h"
#include "nodelist_manager/manager_state.h"
#include "startup/config/options.h"
#include "toolkit/window_style.h"

namespace qx {
namespace {

struct VerbWord {
  ManagerVerb Verb;
  std::string_view Word;
};

// The order of this table decides, not that of the command line: "BROWSE COMPILE" gives kCompile
// because COMPILE stands earlier here.
constexpr auto kVerbs = std::to_array<VerbWord>({
    {ManagerVerb::kForceCompile, "FORCECOMPILE"},
    {ManagerVerb::kForceCompile, "F"},
    {ManagerVerb::kCompile, "COMPILE"},
    {ManagerVerb::kCompile, "C"},
    {ManagerVerb::kPhoneCompile, "PHONECOMPILE"},
    {ManagerVerb::kPhoneCompile, "P"},
    {ManagerVerb::kEditFile, "EDITFILE"},
    {ManagerVerb::kExport, "EXPORT"},
    {ManagerVerb::kBrowse, "BROWSE"},
});

// The output file and the groups of an export, and the file to edit, may well be called "C". `position` counts from 1.
bool IsOperand(std::string_view verb, size_t position) {
  return (verb == "EXPORT" && position >= 3 && position <= 5) || (verb == "EDITFILE" && position == 3);
}

std::vector<std::string> SwitchWords(std::span<const std::string> parameters) {
  std::vector<std::string> words;
  for (std::string_view parameter : parameters) {
    if (parameter.starts_with('/') || parameter.starts_with('-')) parameter.remove_prefix(1);
    // The next word's position is words.size() + 1, with the verb as 1. In "EXPORT X C" the C is
    // word 3 and is blanked, or it would be taken for COMPILE. An empty word is stored to keep the
    // later positions right.
    const bool operand = parameter.size() == 1 && !words.empty() && IsOperand(words.front(), words.size() + 1);
    words.push_back(operand ? "" : UpperCaseAscii(parameter));
  }
  return words;
}

bool Holds(const std::vector<std::string>& words, std::string_view word) {
  return std::ranges::find(words, word) != words.end();
}

}  // namespace

void ParseNodeMgrOptions(std::string_view option_variable, std::span<const std::string> parameters) {
  const std::vector<std::string> switches = SwitchWords(parameters);
  const auto* verb = std::ranges::find_if(kVerbs, [&](const VerbWord& known) { return Holds(switches, known.Word); });
  g_manager.Verb = verb != kVerbs.end() ? verb->Verb : ManagerVerb::kNone;
  // Kept apart from the verb, so that it can be given beside one.
  g_manager.KillIndexVerb = Holds(switches, "KILLINDEX") || Holds(switches, "K");

  const std::vector<std::string> options = SplitWords(UpperCaseAscii(option_variable), " ,");
  const auto given = [&](std::string_view word) { return Holds(options, word) || Holds(switches, word); };
  g_manager.MissingOk = given("MISSINGOK");
  g_options.NoEkbd = given("NOEKBD");
  g_options.NoMouse = given("NOMOUSE");
  // The word switches the shadow off, so the sense is reversed.
  g_window_style.Shadow = !given("NOSHADOW");
}

}  // namespace qx
