#include "terminal/dial/directory_screen.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "foundation/dialogs/message_box.h"
#include "foundation/dialogs/search_pick_list.h"
#include "foundation/input/key_wait.h"
#include "foundation/input/sounds.h"
#include "foundation/status/call_state.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "line/port/port.h"
#include "startup/semaphores.h"
#include "terminal/dial/dial_keys.h"
#include "terminal/dial/retry_wait.h"
#include "terminal/dial/terminal_dialler.h"
#include "terminal/state/child_programs.h"
#include "terminal/store/entry_editor.h"
#include "terminal/store/key_help.h"
#include "toolkit/glyphs.h"

namespace qx {
namespace {

constexpr int kUsualColumns = 80;
constexpr int kNameWidth = 30;
constexpr int kNumberWidth = 22;
constexpr int kSpeedWidth = 5;
constexpr int kEmulationWidth = 5;
constexpr int kProtocolWidth = 7;
// The divider, the two help lines and the frame.
constexpr int kRowsBelowList = 4;

std::string Markers(const PhoneDirectory::Line& line) {
  const char unqueued = line.Deleted ? glyph::kSquare : ' ';
  return {line.Entry.Options.Has(EntryOption::kCrExpansion) ? 'L' : ' ',
          line.Entry.Translation() == TranslationMode::kConfig ? 'X' : ' ', ' ', line.Queued ? 'Q' : unqueued};
}

std::string ListText(const PhoneDirectory::Line& line) {
  const PhoneDirEntry& entry = line.Entry;
  const int spare = std::max(0, ScreenColumns() - kUsualColumns);
  return FitText(entry.Name, kNameWidth + (spare + 1) / 2) + ' ' +
         FitText(entry.Script.empty() ? entry.Number : "(Script) " + entry.Script, kNumberWidth + spare / 2) + ' ' +
         LongToStrWidth(entry.Speed, kSpeedWidth) + ' ' + FitText(EmulationName(entry.Emulation), kEmulationWidth) +
         ' ' + FitText(ProtocolName(entry.Protocol), kProtocolWidth) + ' ' + Markers(line);
}

// As " 9600,8N1,ANSI,Zmodem".
std::string Description(const PhoneDirEntry& entry) {
  return LongToStrWidth(entry.Speed, kSpeedWidth) + ',' + std::to_string(entry.DataBits) +
         ParityName(entry.Parity).front() + std::to_string(entry.StopBits) + ',' +
         std::string(EmulationName(entry.Emulation)) + ',' + std::string(ProtocolName(entry.Protocol));
}

CallEnd DialEntry(const PhoneDirEntry& entry) {
  RefreshAliveSemaphore();
  g_terminal.Line.Rate = entry.Speed;
  ComSetLine({.Rate = entry.Speed});
  g_call.RemoteAddressText.clear();
  g_call.RemoteAkas.clear();
  return DialTerminalNumber(
      {.Info = {.SystemName = entry.Name, .PhoneNumber = entry.Number, .FlagsText = Description(entry)},
       .Script = entry.Script,
       .Speed = entry.Speed});
}

// Goes round the queue from `first` on. The entry that connected; none when the operator gave up.
std::optional<int> DialQueue(const PhoneDirectory& directory, int first) {
  for (int current = first;;) {
    const CallEnd end = DialEntry(directory.At(current).Entry);
    if (end == CallEnd::kConnected) return current;
    ComPurgeInput();
    // Entries that have nothing to dial take no time of their own.
    GiveTimeSlice();
    if (end == CallEnd::kAborted || TakeDialKey() == Key::kEsc) return std::nullopt;
    const int next = directory.NextQueued(current);
    if (next == current && !DialRetryWait()) return std::nullopt;
    current = next;
  }
}

class DirectoryScreen : public SearchPickList {
 public:
  explicit DirectoryScreen(PhoneDirectory& directory);

  void Run();

 private:
  PickItem Item(int item) const override { return {ListText(directory_.At(item))}; }
  std::optional<std::string> ItemSearchText(int item) const override { return directory_.At(item).Entry.Name; }
  std::optional<Command> Step(Command command) override;

  Command WaitForCommand();
  void ShowCarrier();
  // These three return true when the directory is to close.
  bool Execute(Command command);
  bool Dial();
  bool SortAndPurge();
  void Change(Command command);
  void Add(const PhoneDirEntry& model);
  void Edit();

  PhoneDirectory& directory_;
  std::optional<bool> carrier_shown_;
  // Of the last move of the bar: 1 down, -1 up, 0 before the first.
  int direction_ = 0;
};

DirectoryScreen::DirectoryScreen(PhoneDirectory& directory)
    : SearchPickList({2, 2, ScreenColumns() - 1, ScreenRows() - kRowsBelowList}, directory.Count(),
                     {.ScrollBar = true}),
      directory_(directory) {
  SetFrame(WholeScreen());
  SetTitle("Phone directory");
  AddSeparator(Height() + 1);
  ShowCarrier();
  Show();
  InsideFrame().WriteMarkedCentred(
      Height() + 2, KeyHelp("Ins-Add     F4-Edit    F8-Sort/Purge       F10-Copy    Del-Toggle deleted"));
  InsideFrame().WriteMarkedCentred(Height() + 3,
                                   KeyHelp("Space-Toggle queued    F6-Clear queue    Enter-Dial    Esc-Exit"));
}

void DirectoryScreen::Run() {
  while (!Execute(WaitForCommand())) {
  }
}

// The header follows the carrier only while the list itself waits: it must not be drawn through another window.
Command DirectoryScreen::WaitForCommand() {
  const SavedKeyWait saved;
  SetKeyIdleHook([this] {
    RefreshAliveSemaphore();
    ShowCarrier();
    return false;
  });
  return ProcessWithPageKeys();
}

void DirectoryScreen::ShowCarrier() {
  const bool carrier = ComCarrier();
  if (std::exchange(carrier_shown_, carrier) == carrier) return;
  SetHeader(HeaderPlace::kTopRight, FrameTitle(carrier ? "Online" : "Offline"));
}

std::optional<Command> DirectoryScreen::Step(Command command) {
  if (command == Command::kDown) direction_ = 1;
  if (command == Command::kUp) direction_ = -1;
  return SearchPickList::Step(command);
}

bool DirectoryScreen::Execute(Command command) {
  switch (command) {
    case Command::kSelect:
      return Dial();
    case Command::kF8:
      return Count() > 0 && SortAndPurge();
    case Command::kQuit:
    case Command::kError:
      return directory_.Save();
    case Command::kAltQ:
      if (!directory_.Save()) return false;
      PushKeyWord(Key::kAltQ);
      return true;
    case Command::kBackspace:
      SearchBackspace();
      break;
    case Command::kOsShell:
      TerminalOsShell();
      break;
    default:
      Change(command);
  }
  return false;
}

void DirectoryScreen::Change(Command command) {
  if (command == Command::kIns) return Add(DefaultPhoneEntry());
  if (Count() == 0) {
    if (command == Command::kF4 || command == Command::kF10) ErrorBeep();
    return;
  }
  if (command == Command::kF4) Edit();
  if (command == Command::kF10) Add(directory_.At(Choice()).Entry);
  if (command == Command::kDel) directory_.ToggleDeleted(Choice());
  if (command == Command::kF6) directory_.ClearQueue();
  if (command == Command::kSpace) {
    directory_.ToggleQueued(Choice());
    SetChoice(Choice() + direction_);
  }
}

void DirectoryScreen::Add(const PhoneDirEntry& model) {
  if (Count() >= kMaxPhoneEntries) {
    ShowBriefMessage("Maximum number of entries exceeded");
  } else if (const std::optional<PhoneDirEntry> entry = EditPhoneEntry("New", model)) {
    directory_.Append(*entry);
    SetCount(directory_.Count());
  }
}

void DirectoryScreen::Edit() {
  const std::optional<PhoneDirEntry> entry = EditPhoneEntry("Edit", directory_.At(Choice()).Entry);
  if (entry) directory_.Replace(Choice(), *entry);
}

// The reload is what takes back the changes that the operator chose to discard.
bool DirectoryScreen::SortAndPurge() {
  directory_.Sort();
  if (directory_.Save() && !directory_.Load()) return true;
  SetCount(directory_.Count());
  return false;
}

bool DirectoryScreen::Dial() {
  if (ComCarrier()) {
    ShowBriefMessage("You are already connected");
    return false;
  }
  directory_.SetQueued(Choice(), true);
  Draw();
  const std::optional<int> connected = DialQueue(directory_, Choice());
  if (!connected) return false;
  directory_.SetQueued(*connected, false);
  ApplyPhoneEntry(directory_.At(*connected).Entry);
  directory_.Save();
  return true;
}

}  // namespace

void RunPhoneDirectory(PhoneQueueSet& queue) {
  FlushKeys();
  PhoneDirectory directory(queue);
  if (directory.Load()) DirectoryScreen(directory).Run();
}

}  // namespace qx
