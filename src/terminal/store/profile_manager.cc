/*
 * Shows the terminal profiles one at a time and edits them field by field. ProfileManager draws a
 * record and, for an edit, lays a ProfileEditor over the same pane; the editor changes a copy,
 * which is encoded and stored after F10. Both take their texts from kLabels and ValueOf, so a
 * field reads the same in either. Choosing a profile gives its number, which ManageProfiles then
 * loads.
 */
#include "terminal/store/profile_manager.h"

#include <array>

#include "foundation/dialogs/message_box.h"
#include "foundation/input/keyboard.h"
#include "foundation/input/sounds.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "terminal/state/active_profile.h"
#include "terminal/state/terminal_state.h"
#include "terminal/store/field_list.h"
#include "terminal/store/record_manager.h"

namespace qx {
namespace {

// The options follow in the order of their bits.
enum Field : uint8_t { kName, kHandle, kPassword, kFirstOption };
// The index of a label is its field number, so the labels from "Hot-keys" on must keep the order
// of the option bits.
constexpr std::array<std::string_view, 11> kLabels = {"Name",
                                                      "Handle",
                                                      "Password",
                                                      "Hot-keys",
                                                      "Quiet",
                                                      "Screen pausing",
                                                      "Full-screen Editor",
                                                      "News, bulletins, etc.",
                                                      "New mail listing",
                                                      "New files listing",
                                                      "Screen Clearing"};
constexpr int kValueColumn = 24;

// For option fields alone: field 3 gives the bit value 1, field 10 gives 1 << 7 = 128.
Flags<ProfileOption> OptionOf(int field) { return Flags<ProfileOption>::FromBits(1U << (field - kFirstOption)); }

std::string ValueOf(const TerminalProfile& profile, int field) {
  // The name is shown with its macros expanded, while EditText works on the unexpanded text.
  if (field == kName) return TrimText(CutText(ExpandMacros(profile.Name), TerminalProfile::kNameLength + 1));
  if (field == kHandle) return profile.Handle;
  return field == kPassword ? MaskedText(profile.Password) : YesNoText(profile.Options.Has(OptionOf(field)));
}

class ProfileEditor : public FieldList {
 public:
  // The editor keeps a reference and changes the caller's profile directly, so the caller must
  // pass a copy if Esc is to undo the edit.
  ProfileEditor(const Pane& pane, TerminalProfile& profile)
      : FieldList(pane, kLabels, kValueColumn), profile_(profile) {}

 private:
  std::string Value(int field) const override { return ValueOf(profile_, field); }

  void Change(int field) override {
    if (field == kName) return EditText(profile_.Name, TerminalProfile::kNameLength);
    if (field == kHandle) return EditText(profile_.Handle, TerminalProfile::kHandleLength);
    if (field == kPassword) return EditText(profile_.Password, TerminalProfile::kPasswordLength, EditFlag::kHidden);
    profile_.Options.Toggle(OptionOf(field));
  }

  void OtherCommand(Command command) override {
    // F6 and F9 replace the whole profile, password and options included; other commands are
    // ignored.
    if (command == Command::kF6) profile_ = g_terminal_config.DefaultProfile;
    if (command == Command::kF9) profile_ = {};
  }

  TerminalProfile& profile_;
};

class ProfileManager : public RecordManager {
 public:
  ProfileManager()
      : RecordManager({.FileName = kProfileFileName,
                       .RecordSize = TerminalProfile::kSize,
                       .FirstInFile = kDefaultProfile + 1,
                       .DefaultNumber = kDefaultProfile,
                       .Title = "Profile management",
                       .Rows = 17,
                       .NumberLabel = "Profile set:",
                       .Help = kAllCommands,
                       .Subject = "profile"}) {}

 private:
  void TakeRecord(const std::optional<Bytes>& record) override {
    profile_ = record ? TerminalProfile::Decode(ByteSpan(*record).first<TerminalProfile::kSize>())
                      : g_terminal_config.DefaultProfile;
  }

  // Columns and rows match those of FieldList, which starts in row 2 and puts a blank before each
  // label, so nothing shifts when editing begins.
  void DrawRecord() const override {
    int field = 0;
    for (const std::string_view label : kLabels) {
      Write(2, field + 2, label);
      Write(kValueColumn, field + 2, ValueOf(profile_, field));
      ++field;
    }
  }

  std::string NumberText() const override { return Shown() == kDefaultProfile ? "Default" : std::to_string(Shown()); }

  void Edit(Editing editing) override {
    // The default profile cannot be changed here, but a new one can be added while it is shown.
    if (editing == Editing::kShown && Shown() == kDefaultProfile) {
      ShowBriefMessage("Use qxsetup to modify default profile");
      return FlushKeys();
    }
    TerminalProfile profile = editing == Editing::kNew ? TerminalProfile{} : profile_;
    ShowHelp("F6-Import default profile  F9-Clear  F10-Save  Esc-Abort");
    // Esc, Alt-Q and an error all end here, and the copy is dropped.
    if (ProfileEditor(*this, profile).Run() != Command::kF10) return;
    std::array<uint8_t, TerminalProfile::kSize> record{};
    profile.Encode(record);
    Store(editing, record);
  }

  void RefuseNumber(bool beyond_last) const override {
    // A number past the last profile is refused without a sound.
    if (!beyond_last) ErrorBeep();
  }

  TerminalProfile profile_;
};

}  // namespace

std::optional<uint16_t> RunProfileManager(uint16_t current) { return ProfileManager().Run(current); }

void ManageProfiles() {
  if (const std::optional<uint16_t> chosen = RunProfileManager(g_terminal.CurrentProfile)) LoadTerminalProfile(*chosen);
}

}  // namespace qx
