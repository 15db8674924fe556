/*
 * Shows one entry of the phone directory as a list of fields and lets the operator change it.
 * EditPhoneEntry works on its own copy; EntryFields writes each change straight into that copy,
 * and only F10 hands it back. Value gives the text of a row and Change acts on it: texts are
 * typed, macro sets and profiles are picked in their own screens, and settings step to their next
 * value. The on/off fields are driven by kSwitches.
 */
#include "terminal/store/entry_editor.h"

#include <algorithm>
#include <array>
#include <string>

#include "foundation/dialogs/message_box.h"
#include "foundation/files/paths.h"
#include "foundation/input/keyboard.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "line/address/address_dialog.h"
#include "line/modem/modem_rules.h"
#include "line/nodelist/nodelist.h"
#include "platform/code_page.h"
#include "startup/config/mailer_setup.h"
#include "terminal/state/line_settings.h"
#include "terminal/store/field_list.h"
#include "terminal/store/key_help.h"
#include "terminal/store/macro_screens.h"
#include "terminal/store/profile_manager.h"

namespace qx {
namespace {

// The values are row numbers and follow kLabels, so both must keep the same order. A new field
// needs a label and either cases of its own or an entry in kSwitches.
enum Field : uint8_t {
  kName,
  kNumber,
  kPassword,
  kScript,
  kSpeed,
  kDataBits,
  kStopBits,
  kParity,
  kProtocol,
  kEmulation,
  kAvatar,
  kCrExpansion,
  kTranslation,
  kLocalEcho,
  kWraparound,
  kIemsi,
  kMacroSet,
  kProfile,
  kImport,
};
constexpr std::array<std::string_view, 19> kLabels = {
    "Name",       "Number",   "Password",  "Script",  "BPS",          "Data bits", "Stop bits",
    "Parity",     "Protocol", "Emulation", "Avatar",  "CR expansion", "XlatTable", "Local echo",
    "Wraparound", "IEMSI",    "Macro set", "Profile", "IMPORT"};

constexpr int kColumns = 49;
// The separator is in row 21 and the key help in row 22, which leaves 20 rows for the top border
// and the 19 fields.
constexpr int kRows = 22;
constexpr int kValueColumn = 15;

// Lower case is missing because the field is edited with kUpcase.
constexpr CharSet kScriptNameChars =
    CharSet::Range('A', 'Z') | kDigits | "!#$%&'()-.:@[\\]^_{}~\xA8" | CharSet::Range(0xA0, 0xA5);

// At most the highest usual rate that fits into the entry's sixteen bits.
uint16_t StorableSpeed(int rate) { return static_cast<uint16_t>(std::min(rate, 57600)); }

// A field that is on or off by one bit of the entry.
struct Switch {
  Field Row;
  EntryOption Bit;
  // False where a set bit switches the feature off: with kAvatarOff clear, Avatar reads as on.
  bool BitMeansOn;
};
constexpr std::array<Switch, 5> kSwitches = {{{kAvatar, EntryOption::kAvatarOff, false},
                                              {kCrExpansion, EntryOption::kCrExpansion, true},
                                              {kLocalEcho, EntryOption::kLocalEcho, true},
                                              {kWraparound, EntryOption::kWraparoundOff, false},
                                              {kIemsi, EntryOption::kIemsiOff, false}}};

// `field` must be in kSwitches, as the result of the search is used unchecked. The default
// branches of Value and ChangeSetting rely on the other fields having cases.
const Switch& SwitchOf(int field) { return *std::ranges::find(kSwitches, field, &Switch::Row); }

std::string RandomPassword() {
  constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr size_t kLength = 8;
  std::string password;
  while (password.size() < kLength) password += kAlphabet[RandomBelow(kAlphabet.size())];
  return password;
}

// Zmodem for text is shown when an entry has it, but never offered.
TerminalProtocol NextProtocol(TerminalProtocol protocol) {
  // SEAlink and the text form of Zmodem both lead back to Zmodem.
  if (protocol >= TerminalProtocol::kSeaLink) return TerminalProtocol::kZmodem;
  return ProtocolOfNumber(static_cast<int>(protocol) + 1);
}

// The default is 0xFFFF for macro sets but 0 for profiles, so each caller passes its own.
std::string NumberOrDefault(uint16_t number, uint16_t default_number) {
  return number == default_number ? "Default" : std::to_string(number);
}

void ImportPhoneEntry(PhoneDirEntry& entry) {
  if (!g_nodelist.NodelistOpen) {
    ShowBriefMessage("Nodelist not available");
    return;
  }
  // The entry is written only after the dialog has succeeded, so giving up leaves it as it was.
  // Password and settings other than the speed are kept.
  AddressDialog dialog("Import from nodelist", AddressOption::kWarnMailOnly | AddressOption::kAskScript);
  if (!dialog.Run()) return;
  const NodeRecord& node = dialog.Node();
  entry.Name = CutText(node.SystemName, PhoneDirEntry::kNameLength);
  entry.Number = CutText(node.Phone, PhoneDirEntry::kNumberLength);
  // The field has no room for the extension, and the script is found without it.
  entry.Script = CutText(UpperCaseStr(FileBaseName(dialog.Script())), PhoneDirEntry::kScriptLength);
  entry.Speed = StorableSpeed(NodeDialSpeed(node.SpeedCode, SpeedCap::kAlways));
}

class EntryFields : public FieldList {
 public:
  // `entry` is held by reference and must outlive this object.
  EntryFields(const Pane& pane, PhoneDirEntry& entry) : FieldList(pane, kLabels, kValueColumn), entry_(entry) {}

 private:
  std::string Value(int field) const override;
  void Change(int field) override;
  void OtherCommand(Command command) override;
  bool IsFixed(int field) const override { return field == kSpeed && g_mailer.Has(MailerOption::kLockedPortSpeed); }

  void ChangeSetting(int field);
  void Toggle(int field);

  PhoneDirEntry& entry_;
};

std::string EntryFields::Value(int field) const {
  switch (field) {
    case kName:
      return entry_.Name;
    case kNumber:
      return entry_.Number;
    case kPassword:
      return MaskedText(entry_.Password);
    case kScript:
      return entry_.Script;
    case kSpeed:
      return IsFixed(field) ? "Fixed" : std::to_string(entry_.Speed);
    case kDataBits:
      return std::to_string(entry_.DataBits);
    case kStopBits:
      return std::to_string(entry_.StopBits);
    case kParity:
      return std::string(ParityName(entry_.Parity));
    case kProtocol:
      return std::string(ProtocolName(entry_.Protocol));
    case kEmulation:
      return std::string(EmulationName(entry_.Emulation));
    case kTranslation:
      return std::string(TranslationName(entry_.Translation()));
    case kMacroSet:
      return NumberOrDefault(entry_.MacroSet, kBuiltInMacroSet);
    case kProfile:
      return NumberOrDefault(entry_.Profile, kDefaultProfile);
    case kImport:
      return {};
    default:
      // On when the bit and its meaning agree: kLocalEcho set gives true == true, kIemsiOff clear
      // gives false == false, and both read as on.
      return OnOffText(entry_.Options.Has(SwitchOf(field).Bit) == SwitchOf(field).BitMeansOn);
  }
}

void EntryFields::Change(int field) {
  switch (field) {
    case kName:
      return EditText(entry_.Name, PhoneDirEntry::kNameLength);
    case kNumber:
      return EditText(entry_.Number, PhoneDirEntry::kNumberLength);
    case kPassword:
      // Readable here, and only here, so that the operator can learn a random one.
      return EditText(entry_.Password, PhoneDirEntry::kPasswordLength);
    case kScript:
      return EditText(entry_.Script, PhoneDirEntry::kScriptLength, EditFlag::kUpcase, kScriptNameChars);
    case kMacroSet:
      // Leaving the selection without a choice gives no value, and the entry keeps its number.
      entry_.MacroSet = SelectMacroSet(entry_.MacroSet).value_or(entry_.MacroSet);
      return;
    case kProfile:
      entry_.Profile = RunProfileManager(entry_.Profile).value_or(entry_.Profile);
      return;
    case kImport:
      return ImportPhoneEntry(entry_);
    default:
      return ChangeSetting(field);
  }
}

void EntryFields::ChangeSetting(int field) {
  switch (field) {
    case kSpeed:
      // The steps end at 38400, so an imported 57600 goes on to 300.
      entry_.Speed = StorableSpeed(NextRate(entry_.Speed));
      break;
    case kDataBits:
      // 8 becomes 7, and so does an unexpected value.
      entry_.DataBits = entry_.DataBits == 7 ? 8 : 7;
      break;
    case kStopBits:
      entry_.StopBits = entry_.StopBits == 1 ? 2 : 1;
      break;
    case kParity:
      entry_.Parity = NextParity(entry_.Parity);
      break;
    case kProtocol:
      entry_.Protocol = NextProtocol(entry_.Protocol);
      break;
    case kEmulation:
      entry_.Emulation = NextEmulation(entry_.Emulation);
      break;
    case kTranslation:
      // Two steps on are one step back: here Latin1 comes before Config.
      entry_.SetTranslation(NextTranslation(NextTranslation(entry_.Translation())));
      break;
    default:
      Toggle(field);
  }
}

void EntryFields::Toggle(int field) {
  // The bit says off, so finding it set means that the operator is switching IEMSI on; only that
  // needs a default profile. Switching it off is not checked.
  if (field == kIemsi && entry_.Options.Has(EntryOption::kIemsiOff) && g_terminal_config.DefaultProfile.Name.empty()) {
    ShowBriefMessage("No default profile defined");
    return;
  }
  entry_.Options.Toggle(SwitchOf(field).Bit);
}

void EntryFields::OtherCommand(Command command) {
  // Both keys replace without asking; Esc still discards the result, since only the copy has
  // changed.
  if (command == Command::kF8) entry_.Password = RandomPassword();
  if (command == Command::kF9) entry_ = DefaultPhoneEntry();
}

}  // namespace

std::optional<PhoneDirEntry> EditPhoneEntry(std::string_view title, PhoneDirEntry entry) {
  Window window(CentredArea(kColumns, kRows));
  window.SetTitle(title);
  window.AddSeparator(kRows - 1);
  window.Show();
  window.WriteMarkedCentred(kRows, KeyHelp("F8-Random password F9-Clear F10-Save Esc-Abort"));

  const Command end = EntryFields(window, entry).Run();
  // Put back among the waiting keys so that whoever reads them next sees Alt-Q too; the entry is
  // dropped as with Esc.
  if (end == Command::kAltQ) PushKeyWord(Key::kAltQ);
  if (end != Command::kF10) return std::nullopt;
  return entry;
}

}  // namespace qx
