/*
 * Shows the outbound bundles as a list on which the operator can set priority or hold, poll, send
 * mail, redirect and unpack. Item n stands for slot n + 1 of the bundle table. Status and attempts
 * are read from that table whenever a line is built, while address, name and content marks are
 * cached from the bundle files and need a Reload after a change. Edits go through the functions on
 * bundles by slot; when the list closes, the outbound summary is renewed and the first call
 * scheduled if mail waits.
 */
#include "console/outbound/console_services.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/dialogs/console_screen.h"
#include "console/dialogs/marking_list.h"
#include "console/outbound/bundle_contents.h"
#include "console/outbound/bundle_edits.h"
#include "foundation/dialogs/choice_dialog.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/dialogs/notices.h"
#include "foundation/files/paths.h"
#include "foundation/input/keyboard.h"
#include "foundation/input/sounds.h"
#include "foundation/status/event_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "line/address/address_dialog.h"
#include "line/address/node_information.h"
#include "line/nodelist/node_lookup.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/outbound_state.h"
#include "startup/config/mailer_setup.h"
#include "toolkit/glyphs.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr std::string_view kTitle = "Console services";
// The words stand over the fields that Item joins: 3 columns for the mark, 9 for the state, 29 for
// the name, 24 for the address, 2 for each of the four content marks, and the attempts. Change
// both together.
constexpr std::string_view kHeading = "   Status   Destination system           Address                 M F R S   A";
constexpr int kNameWidth = 28;

// Counts from 1: number 3 after kShiftF1 is kShiftF1 + 2, the command of Shift-F3. This relies on
// the commands of a key row having consecutive values.
constexpr Command NthOf(Command first, int number) {
  return static_cast<Command>(static_cast<int>(first) + number - 1);
}

// The Alt keys have no commands of their own, so they borrow those of the Shift keys.
constexpr Command kSendMail = NthOf(Command::kShiftF1, 3);
constexpr Command kForcePoll = NthOf(Command::kShiftF1, 4);
constexpr Command kOpenQueue = NthOf(Command::kShiftF1, 9);
// With Ctrl an action asks for a script, even where the configuration leaves that field out.
constexpr Command kSendMailByScript = NthOf(Command::kCtrlF1, 3);
constexpr Command kForcePollByScript = NthOf(Command::kCtrlF1, 4);
constexpr Command kRedirectByScript = NthOf(Command::kCtrlF1, 6);

// The first three labels are Alt keys and carry the borrowed commands; the constructor writes
// "Alt:" in front of them. So F4 appears twice, with Alt for a poll and alone for hold.
constexpr std::array<KeyLabel, 13> kLabels = {{
    {4, 25, "F3", "Send mail", kSendMail},
    {4, 39, "F4", "Force poll", kForcePoll},
    {4, 54, "F9", "Queue", kOpenQueue},
    {2, 4, "F2", "Priority", Command::kF2},
    {2, 17, "F5", "Select all", Command::kF5},
    {2, 33, "F7", "Clear status", Command::kF7},
    {2, 52, "Space", "Select", Command::kSpace},
    {2, 67, "Del", "Unpack", Command::kDel},
    {1, 4, "F4", "Hold", Command::kF4},
    {1, 17, "F6", "Destination", Command::kF6},
    {1, 33, "F8", "Clear attempts", Command::kF8},
    {1, 52, "Enter", "Verbose", Command::kSelect},
    {1, 67, "Esc", "Exit", Command::kQuit},
}};

// What only the bundle's file tells. Status and attempts are in the bundle table.
struct BundleListEntry {
  NetAddress Address;
  std::string Name;
  bool Mail = false;
  bool Files = false;
  bool Requests = false;
};

bool IsDeleted(const BundleSlot& slot) { return slot.Status.Has(BundleStatus::kDeleted); }

// A failure has been shown.
bool ReadEntry(int slot, BundleListEntry& entry) {
  // Emptied first, so that a slot whose bundle is gone does not keep its old name and marks. A
  // deleted slot counts as read.
  entry = {};
  if (IsDeleted(g_bundles.Table().Slot(slot))) return true;
  if (!g_bundles.OpenBundleBySlot(slot)) return ReportBundleFailure();
  entry.Address = g_bundles.ActiveAddress();
  const std::optional<ListedNode> node = LookupNode(entry.Address);
  // A system that the node lookup does not find is still listed, with "-?-" centred in the 28
  // columns of the name.
  entry.Name = node ? CutText(node->SystemName, kNameWidth) : CentreText("-?-", kNameWidth);
  while (const std::optional<BundleRecord> record = g_bundles.File().BundleReadRecord()) {
    const BundleRecordKind kind = record->Kind;
    // The marks add up over all records and one record can set several. Polls and queue items do
    // not count as mail.
    entry.Mail = entry.Mail || (kind.Message && !kind.QueueItem && kind.Content != BundleContent::kPoll);
    entry.Files = entry.Files || kind.IsAttach();
    entry.Requests = entry.Requests || kind.IsRequest();
  }
  if (g_bundles.File().Failed()) return ReportBundleFailure();
  g_bundles.CloseActiveBundle();
  return true;
}

// Several bits can be set at once and the first match wins: a failed bundle with priority shows
// "Failed".
std::string_view StateWord(Flags<BundleStatus> status) {
  if (status.Has(BundleStatus::kAllSent)) return "Sent";
  if (status.Has(BundleStatus::kFinished)) return "Failed";
  if (status.Has(BundleStatus::kHold)) return "Hold";
  return status.Has(BundleStatus::kPriority) ? "Priority" : "";
}

std::optional<BundleDestination> AskForDestination(std::string_view title, const NetAddress& preset,
                                                   bool always_ask_script) {
  Flags<AddressOption> options = AddressOption::kWarnUndialable | AddressOption::kStartWithAddress;
  // The Ctrl variants ask for a script in any case, the others unless the configuration leaves the
  // field out.
  options.Set(AddressOption::kAskScript, always_ask_script || !g_mailer.Has(ExtraOption::kNoScriptField));
  options.Set(AddressOption::kWarnNoCm, g_events.Has(EventFlag::kCmOnly));
  AddressDialog dialog(title, options);
  const std::optional<NetAddress> address = dialog.Run(preset);
  if (!address) return std::nullopt;
  // A destination takes the script as a base name, so the rest of what was entered is cut off
  // here.
  return BundleDestination{*address, FileBaseName(dialog.Script())};
}

std::optional<MessageSelection> AskForMessages() {
  switch (ChoiceDialog({.Title = "Send mail",
                        .Message = "Messages to include",
                        .Buttons = {"C" + Highlighted("r") + "ash", "Crash&" + Highlighted("N") + "ormal",
                                    Highlighted("A") + "ll", Highlighted("C") + "ancel"},
                        .Hotkeys = {'R', 'N', 'A', kChoiceCancelled},
                        .DefaultKey = 'N',
                        .TimeoutTenths = kNoticeTenths})) {
    case 'R':
      return MessageSelection::kCrash;
    case 'N':
      return MessageSelection::kCrashAndNormal;
    case 'A':
      return MessageSelection::kAll;
    default:
      return std::nullopt;
  }
}

// Item n is slot n + 1.
class BundleList : public MarkingList {
 public:
  // Starts without items; LoadBundleList adds them and has to succeed before Run.
  BundleList() : MarkingList(kTitle, kHeading, 0, kLabels) {
    InsideFrame().Write(19, InnerRow(kOwnLineAboveBottom), "Alt:");
  }

  bool LoadBundleList() {
    const auto working = OpenPopupMessage("Working..", kTitle);
    // Slots are numbered from 1 without gaps, so the first number the table does not have ends the
    // loop.
    for (int slot = 1; g_bundles.Table().HasSlot(slot); ++slot) {
      if (!Reload(slot)) return false;
    }
    return true;
  }

  void Run(ServicesStart start) {
    Draw();
    // Opened for one action, the list is drawn, the action carried out and the screen left again.
    if (start != ServicesStart::kList) return CarryOut(start == ServicesStart::kForcePoll ? kForcePoll : kSendMail);
    while (const std::optional<Command> command = NextListCommand()) {
      // Leaves and pushes Alt-F9, which the waiting mailer then reads as the hot key of the static
      // queue. The queue thus opens only after this screen has been closed.
      if (command == kOpenQueue) return static_cast<void>(PushKeyWord(Key::kAltF9));
      CarryOut(*command);
    }
  }

 private:
  static BundleSlot& SlotOf(int item) { return g_bundles.Table().Slot(item + 1); }
  const BundleListEntry& At(int item) const { return entries_[static_cast<size_t>(item)]; }
  // An empty list gives an empty address, so the dialogs can be opened without a current item.
  NetAddress CurrentAddress() const { return Count() > 0 ? At(Choice()).Address : NetAddress{}; }

  std::optional<Command> NextListCommand() {
    // The bindings last only while the list waits for a command, so the dialogs that follow do not
    // inherit them. The Shift keys are set to nothing because the Alt keys use their commands;
    // otherwise Shift-F3 would send mail as well.
    const ScopedKeys keys(Commands(), {{Key::kAltF3, kSendMail},
                                       {Key::kAltF4, kForcePoll},
                                       {Key::kAltF9, kOpenQueue},
                                       {Key::kShiftF3, Command::kNone},
                                       {Key::kShiftF4, Command::kNone},
                                       {Key::kShiftF9, Command::kNone}});
    return NextCommand();
  }

  bool Reload(int slot) {
    // A poll or sent mail can create a bundle in a new slot. Slot 4 in a list of three makes room
    // for item 3, in both the cache and the item count.
    if (slot > Count()) {
      entries_.resize(static_cast<size_t>(slot));
      SetCount(slot);
    }
    // A mark must not stay on a bundle that can no longer be marked, or later commands would count
    // it among their targets.
    if (!CanBeMarked(slot - 1)) SetSelected(slot - 1, false);
    return ReadEntry(slot, entries_[static_cast<size_t>(slot - 1)]);
  }

  PickItem Item(int item) const override {
    const BundleSlot& slot = SlotOf(item);
    if (IsDeleted(slot)) return {"   Inactive"};
    const BundleListEntry& entry = At(item);
    std::string line = {' ', IsSelected(item) ? glyph::kSquare : ' ', ' '};
    line += PadRight(StateWord(slot.Status), 9) + PadRight(entry.Name, kNameWidth + 1) +
            PadRight(AddressToText(entry.Address), 24);
    // In the order of the heading's M, F, R and S. The last comes from the table, not from the
    // cached entry.
    for (const bool present : {entry.Mail, entry.Files, entry.Requests, slot.Status.Has(BundleStatus::kHasText)}) {
      line += present ? "* " : "  ";
    }
    return {line + ' ' + LongToStrWidth(slot.Attempts, 3)};
  }

  std::optional<std::string> ItemSearchText(int item) const override { return AddressToText(At(item).Address); }

  bool CanBeMarked(int item) const override { return !SlotOf(item).IsFree(); }

  // Those of the targets in which something still waits.
  std::vector<int> TargetSlots() const {
    std::vector<int> slots;
    for (const int item : Targets()) {
      if (CanBeMarked(item)) slots.push_back(item + 1);
    }
    return slots;
  }

  void CarryOut(Command command) {
    // Polling and sending come before the test for an empty list, since they can create the first
    // bundle. The commands below need a current item.
    if (command == kForcePoll || command == kForcePollByScript) return ForcePoll(command == kForcePollByScript);
    if (command == kSendMail || command == kSendMailByScript) return SendMail(command == kSendMailByScript);
    if (Count() == 0) return;
    if (command == Command::kF6 || command == kRedirectByScript) return Redirect(command == kRedirectByScript);
    switch (command) {
      case Command::kF2:
        // No Reload is needed after a change of status, because Item reads it from the table.
        for (const int slot : TargetSlots()) ToggleBundleStatus(slot, BundleStatus::kPriority);
        return;
      case Command::kF4:
        for (const int slot : TargetSlots()) ToggleBundleStatus(slot, BundleStatus::kHold);
        return;
      case Command::kF5:
        return SelectAllBundles();
      case Command::kF7:
        for (const int slot : TargetSlots()) ClearBundleStatus(slot);
        return;
      case Command::kF8:
        // Goes over all targets, not just those with something waiting, and resets only the count
        // in the table.
        for (const int item : Targets()) SlotOf(item).Attempts = 0;
        return;
      case Command::kDel:
        return Unpack();
      case Command::kSelect:
        if (!IsDeleted(SlotOf(Choice()))) ShowBundleContents(Choice() + 1);
        return;
      case Command::kTab:
        // A deleted slot has no address to look up.
        if (IsDeleted(SlotOf(Choice()))) return ErrorBeep();
        ShowNodeInformation(CurrentAddress(), BossFallback::kYes);
        return;
      default:
        return;
    }
  }

  // Marks all on the first use, clears all on the second, and so on. The flag ignores marks set by
  // hand in between.
  void SelectAllBundles() {
    for (int item = 0; item < Count(); ++item) SetSelected(item, select_all_next_ && CanBeMarked(item));
    select_all_next_ = !select_all_next_;
  }

  void Unpack() {
    // The slots are collected before the loop starts, so marks that Reload takes away do not
    // change what is unpacked.
    for (const int slot : TargetSlots()) {
      UnpackBundle(slot);
      // UnpackBundle returns no result, so the state of the slot tells whether the line must be
      // read again.
      if (!CanBeMarked(slot - 1)) Reload(slot);
    }
  }

  void ForcePoll(bool always_ask_script) {
    const auto destination = AskForDestination("Force poll", CurrentAddress(), always_ask_script);
    // A cancelled dialog and a poll that failed both end as no slot, and the list stays as it is.
    if (const std::optional<int> slot = destination ? ForcePollBundle(*destination) : std::nullopt) Reload(*slot);
  }

  void SendMail(bool always_ask_script) {
    // Starts with an empty address, where polling and redirecting offer the current bundle's.
    const auto destination = AskForDestination("Send mail", {}, always_ask_script);
    const std::optional<MessageSelection> selection = destination ? AskForMessages() : std::nullopt;
    if (!selection) return;
    if (const std::optional<int> slot = SendMailBundle(*destination, *selection)) Reload(*slot);
  }

  void Redirect(bool always_ask_script) {
    const auto destination = AskForDestination("Change destination", CurrentAddress(), always_ask_script);
    if (!destination) return;
    for (const int slot : TargetSlots()) {
      // The first failure ends the loop: bundles already redirected stay so and the rest keep
      // their destination. Reload fetches the new name and address.
      if (!ChangeBundleDestination(slot, *destination) || !Reload(slot)) return;
    }
  }

  std::vector<BundleListEntry> entries_;
  bool select_all_next_ = true;
};

}  // namespace

void RunConsoleServices(ServicesStart start) {
  {
    // The inner block closes list and screen before the summary is made.
    const ConsoleScreen screen(ActivityCode::kConsoleServices);
    BundleList list;
    if (list.LoadBundleList()) list.Run(start);
  }
  // Done even when loading failed or nothing was changed, so that MailWaiting agrees with the
  // bundles as they are now.
  g_pending.MailWaiting = LogOutboundSummary(SummaryMode::kWhenChanged);
  if (g_pending.MailWaiting) ScheduleFirstCall();
}

}  // namespace qx
