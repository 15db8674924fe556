/*
 * Walks one table of option words twice, first against QXOPT and then against the program's
 * switches, and sets the matching booleans in g_options. Both passes only turn flags on, so the
 * sources add up and neither can cancel the other. ParseStartupOptions compares the state between
 * the passes to decide what child programs must be told, so their order matters. The password
 * switch carries a value and is handled apart from the table.
 */
#include "startup/config/options.h"

#include <algorithm>
#include <cstdint>

#include "foundation/input/keyboard_lock.h"
#include "foundation/process/program.h"
#include "foundation/text/strings.h"
#include "platform/process.h"
#include "toolkit/window_style.h"

namespace qx {
namespace {

enum class Source : uint8_t { kBoth, kCommandLine, kEnvironment };

// Word must be in upper case, because QXOPT is converted to upper case before the comparison.
struct OptionWord {
  std::string_view Word;
  bool StartupOptions::*Flag;
  Source From = Source::kBoth;
};

// NORES, NOPRNDEVIO and NOWPOSEXEC have no effect on this host; like any unknown word, they are passed over.
constexpr OptionWord kOptionWords[] = {
    {"AUTOVIDEO", &StartupOptions::AutoVideo},
    {"EMSIDEBUG", &StartupOptions::EmsiDebug},
    {"EZMOD", &StartupOptions::EzMod},
    {"FORCERESCAN", &StartupOptions::ForceRescan},
    {"IGNOREOTHERPKT", &StartupOptions::IgnoreOtherPkt},
    {"LOGINTRO", &StartupOptions::LogIntro},
    {"MODEMDEBUG", &StartupOptions::ModemDebug},
    {"NOACTMON", &StartupOptions::NoActMon},
    {"NOCANSES", &StartupOptions::NoCanSes},
    {"NODASH", &StartupOptions::NoDash},
    {"NODOMAIN", &StartupOptions::NoDomain},
    {"NODZA", &StartupOptions::NoDza},
    {"NOEKBD", &StartupOptions::NoEkbd},
    {"NOEMS", &StartupOptions::NoEms, Source::kCommandLine},
    {"NOEMSI", &StartupOptions::NoEmsi},
    {"NOEMSIMD5", &StartupOptions::NoEmsiMd5},
    {"NOFSC54", &StartupOptions::NoFsc54, Source::kCommandLine},
    {"NOFTS1", &StartupOptions::NoFts1},
    {"NOFTS1ZZ", &StartupOptions::NoFts1Zz},
    {"NOINTL", &StartupOptions::NoIntl},
    {"NOISCR", &StartupOptions::NoIscr},
    {"NOLOCK", &StartupOptions::NoLock},
    {"NOMDM", &StartupOptions::NoMdm},
    {"NOMOUSE", &StartupOptions::NoMouse},
    {"NORAWEXTD", &StartupOptions::NoRawExtd},
    {"NORESYNC", &StartupOptions::NoResync},
    {"NOSHADOW", &StartupOptions::NoShadow},
    {"NOSLO", &StartupOptions::NoSlo},
    {"NOSTQPACK", &StartupOptions::NoStqPack},
    {"NOTIMESYNC", &StartupOptions::NoTimeSync},
    {"NOUNPACK", &StartupOptions::NoUnpack},
    {"NOVDMTITLE", &StartupOptions::NoVdmTitle, Source::kCommandLine},
    {"NOYOOHOO", &StartupOptions::NoYooHoo},
    {"NOZAP", &StartupOptions::NoZap},
    {"PACKSTQ", &StartupOptions::PackStq},
    {"RDEBUG", &StartupOptions::RDebug},
    {"S", &StartupOptions::SkipMissedExits, Source::kCommandLine},
    {"USEICA", &StartupOptions::UseIca, Source::kEnvironment},
    {"WINRESTORE", &StartupOptions::WinRestore, Source::kCommandLine},
};

// Whole words are compared, so NOFTS1ZZ does not also set NOFTS1. "nodash,rdebug" becomes NODASH
// and RDEBUG; a repeated word changes nothing.
void ParseEnvironmentOptions() {
  const std::vector<std::string> words = SplitWords(ReplaceChar(UpperCaseStr(GetEnvText("QXOPT")), ',', ' '));
  for (const OptionWord& option : kOptionWords) {
    if (option.From != Source::kCommandLine && std::ranges::count(words, option.Word) > 0)
      g_options.*option.Flag = true;
  }
}

void ParseCommandLineOptions() {
  for (const OptionWord& option : kOptionWords) {
    if (option.From != Source::kEnvironment && SwitchPresent(option.Word)) g_options.*option.Flag = true;
  }
}

}  // namespace

void ParseStartupOptions() {
  ParseEnvironmentOptions();
  // A child reads QXOPT for itself.
  const bool children_know = g_options.NoShadow;
  // Can set NoShadow itself, so children_know has to be taken before it. With NOSHADOW only on the
  // command line, ChildArguments becomes " /noshadow"; with it in QXOPT, that part stays empty.
  ParseCommandLineOptions();
  g_window_style.Shadow = !g_options.NoShadow;
  g_options.ChildArguments = g_options.NoShadow && !children_know ? " /noshadow" : "";
  // NOEMS is not accepted from QXOPT, so a child has to be told on its command line. This appends,
  // and must follow the assignment above.
  if (g_options.NoEms) g_options.ChildArguments += " /noems";
}

void ParseLockPasswordSwitch() {
  constexpr size_t kSwitchLength = 3;
  const std::vector<std::string>& arguments = ProgramArguments();
  bool taken = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (!StartsWithIgnoreCase(arguments[i], "/l:") && !StartsWithIgnoreCase(arguments[i], "-l:")) continue;
    // The first match wins, but later ones are hidden too. The text is copied out before the
    // argument is blanked; a bare "/l:" passes on an empty password.
    if (!taken) SetKeyboardLockPassword(arguments[i].substr(kSwitchLength));
    taken = true;
    HideProgramArgument(i, kSwitchLength);
  }
}

}  // namespace qx
