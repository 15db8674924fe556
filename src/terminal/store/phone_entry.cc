/*
 * Converts an entry between its record in the directory file and its form in memory, makes new
 * entries from the configuration, and applies an entry to the terminal. Decode replaces unknown
 * line settings, so ApplyPhoneEntry takes them without a test. Applying passes the macro set
 * number to LoadMacroSet and, with IEMSI on, the profile number to LoadTerminalProfile.
 */
#include "terminal/store/phone_entry.h"

#include <optional>

#include "startup/config/mailer_setup.h"
#include "terminal/state/active_profile.h"
#include "terminal/state/line_settings.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/store/macro_sets.h"

namespace qx {
namespace {

using enum EntryOption;

// A reserved bit, and the one that stands for "deleted" and must never come from the file.
constexpr auto kNeverStored = Flags<EntryOption>::FromBits(0x80000002);

// A cast alone would let unknown values through; these become kNone.
LineParity ParityOfNumber(uint8_t number) {
  const auto parity = static_cast<LineParity>(number);
  return parity == LineParity::kOdd || parity == LineParity::kEven ? parity : LineParity::kNone;
}

// A modem that is faster than the terminal's highest rate, or of an unknown speed code, gets the usual one.
uint16_t DefaultSpeed() {
  constexpr int kUsualRate = 9600;
  const std::optional<int> rate = RateOfSpeedCode(g_mailer.Modem.SpeedCode);
  return static_cast<uint16_t>(rate && *rate <= kTerminalHighestRate ? *rate : kUsualRate);
}

}  // namespace

TranslationMode PhoneDirEntry::Translation() const {
  if (Options.Has(kTranslateLatin1)) return TranslationMode::kLatin1;
  return Options.Has(kTranslateConfig) ? TranslationMode::kConfig : TranslationMode::kNone;
}

// Writing both bits clears the one of the former mode; kNone clears both.
void PhoneDirEntry::SetTranslation(TranslationMode mode) {
  Options.Set(kTranslateLatin1, mode == TranslationMode::kLatin1);
  Options.Set(kTranslateConfig, mode == TranslationMode::kConfig);
}

// The order is the record's layout and must match Decode. With a count byte for each text the
// sizes are 31 + 35 + 17 for the first three, 15 for the numbers and 9 for the script: 107 in all,
// which is kSize.
void PhoneDirEntry::Encode(ByteWriter& out) const {
  out.Counted(Name, kNameLength);
  out.Counted(Number, kNumberLength);
  out.Counted(Password, kPasswordLength);
  out.U16(Speed);
  out.U32(Options.bits());
  out.U8(static_cast<uint8_t>(Protocol));
  out.U8(static_cast<uint8_t>(Parity));
  out.U8(DataBits);
  out.U8(StopBits);
  out.U8(static_cast<uint8_t>(Emulation));
  out.U16(MacroSet);
  out.U16(Profile);
  out.Counted(Script, kScriptLength);
}

PhoneDirEntry PhoneDirEntry::Decode(ByteReader& in) {
  // Braced initialisers are evaluated from left to right, so the bytes are read in record order;
  // the calls must not be rearranged.
  return {.Name = in.Counted(kNameLength),
          .Number = in.Counted(kNumberLength),
          .Password = in.Counted(kPasswordLength),
          .Speed = in.U16(),
          .Options = Flags<EntryOption>::FromBits(in.U32()).Without(kNeverStored),
          .Protocol = ProtocolOfNumber(in.U8()),
          .Parity = ParityOfNumber(in.U8()),
          .DataBits = static_cast<uint8_t>(in.U8() == 7 ? 7 : 8),
          .StopBits = static_cast<uint8_t>(in.U8() == 2 ? 2 : 1),
          .Emulation = EmulationOfNumber(in.U8()),
          .MacroSet = in.U16(),
          .Profile = in.U16(),
          .Script = in.Counted(kScriptLength)};
}

PhoneDirEntry DefaultPhoneEntry() {
  PhoneDirEntry entry{.Speed = DefaultSpeed(),
                      .Protocol = ProtocolOfNumber(g_terminal_config.DefaultProtocol),
                      .Emulation = EmulationOfNumber(g_terminal_config.DefaultEmulation + 1)};
  entry.SetTranslation(DefaultTranslationMode());
  entry.Options.Set(kWraparoundOff, TerminalHas(TerminalFlag::kDefaultWrapOff));
  entry.Options.Set(kLocalEcho, TerminalHas(TerminalFlag::kDefaultLocalEcho));
  entry.Options.Set(kAvatarOff, TerminalHas(TerminalFlag::kDefaultAvatarZeroOff));
  // Without a name in the default profile a new entry starts with IEMSI off.
  entry.Options.Set(kIemsiOff, g_terminal_config.DefaultProfile.Name.empty());
  return entry;
}

void ApplyPhoneEntry(const PhoneDirEntry& entry) {
  g_terminal.Emulation = entry.Emulation;
  g_terminal.DefaultProtocol = entry.Protocol;
  g_terminal.Translation = entry.Translation();
  // Must follow the change of mode above, or the tables would still be those of the former one.
  BuildTranslationTables();
  g_terminal.CrExpansion = entry.Options.Has(kCrExpansion);
  g_terminal.Wraparound = !entry.Options.Has(kWraparoundOff);
  g_terminal.AvatarZeroOff = entry.Options.Has(kAvatarOff);
  g_terminal.LocalEcho = entry.Options.Has(kLocalEcho);

  g_terminal.Line.DataBits = entry.DataBits;
  g_terminal.Line.StopBits = entry.StopBits;
  g_terminal.Line.Parity = entry.Parity;
  ApplyLineFormat();

  LoadMacroSet(entry.MacroSet);

  const bool iemsi = !entry.Options.Has(kIemsiOff);
  g_terminal_config.TerminalFlags.Set(TerminalFlag::kInteractiveEmsi, iemsi);
  if (iemsi) LoadTerminalProfile(entry.Profile);
  // Runs after the profile is loaded, so that a password in the entry wins. Without IEMSI it is
  // copied even when empty, which removes the former one; with IEMSI an empty one leaves the
  // password as it is.
  if (!iemsi || !entry.Password.empty()) g_terminal.ProfilePassword = entry.Password;
}

}  // namespace qx
