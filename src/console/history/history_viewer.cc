#include "console/history/history_viewer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "console/dialogs/console_list.h"
#include "console/dialogs/console_screen.h"
#include "console/history/history_report.h"
#include "foundation/dialogs/file_list_window.h"
#include "foundation/dialogs/file_name_prompt.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/dialogs/notices.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/files/paths.h"
#include "foundation/input/key_wait.h"
#include "foundation/input/keyboard.h"
#include "foundation/input/sounds.h"
#include "foundation/time/deadline.h"
#include "line/address/node_information.h"
#include "mail/history/history_file.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr int64_t kRecordSize = MailHistoryRecord::kSize;
constexpr int64_t kMaxRecords = 60000;
// So few are read without a word.
constexpr int64_t kFewRecords = 10;
constexpr int kDeleteErrorTenths = 20;
constexpr int kWriteErrorTenths = 300;

bool ReadingCancelled() {
  const Key key = PollKey();
  if (key != Key::kNone && key != Key::kAltQ) GetKey();
  return key == Key::kEsc || key == Key::kAltQ;
}

// Reads the last of the `count` records behind the header.
bool ReadRecords(const std::string& name, int64_t count, HistoryReport& report) {
  const int64_t skipped = std::max<int64_t>(0, count - kMaxRecords);
  report.Partial = skipped > 0;
  KesFile file;
  if (!OpenSharedFile(name, kReadDenyNone, kHistoryWaitTenths, file) ||
      KesFileSeek(file, (1 + skipped) * kRecordSize) < 0) {
    return FileErrorNotice(name);
  }
  std::unique_ptr<Window> notice;
  if (count > kFewRecords) notice = OpenPopupMessage("Reading mail history", {}, "Esc-Abort");

  Deadline next_look = SetDeadline(kTenthsPerSecond);
  for (int64_t index = skipped; index < count; ++index) {
    std::array<uint8_t, kRecordSize> bytes{};
    if (!KesFileReadExact(file, bytes)) return FileErrorNotice(name);
    report.Records.push_back(MailHistoryRecord::Decode(bytes));
    if (!DeadlinePassed(next_look)) continue;
    if (ReadingCancelled()) return false;
    next_look = SetDeadline(kTenthsPerSecond);
  }
  return true;
}

void Export(const HistoryReport& report, std::string_view default_name) {
  FileNamePrompt prompt(PromptFlag::kOutput | PromptFlag::kShowOnlyInRun | PromptFlag::kAcceptExisting, default_name,
                        "Export Mail History");
  prompt.SetOpenMode(kWriteDenyWrite);
  KesFile& file = prompt.File();
  if (!prompt.Run() || !file.IsOpen()) return;

  std::unique_ptr<Window> notice = OpenPopupMessage("Working, please wait..");
  const bool appending = prompt.Outcome() == PromptOutcome::kAppending;
  const int64_t former_length = appending ? KesFileSize(file) : 0;
  if (KesFileWriteAll(file, report.Text()) && KesFileClose(file)) return;

  // Half a report is worse than none.
  if (appending && KesFileSeek(file, former_length) >= 0) static_cast<void>(KesFileTruncate(file));
  KesFileAbandon(file);
  if (prompt.Outcome() == PromptOutcome::kCreated) KesDeleteFile(prompt.Name());
  notice.reset();
  ShowMessageBox(prompt.Name(), KesErrorCode::kWriteError, MessageKind::kError, kWriteErrorTenths);
}

class HistoryList : public ConsoleList {
 public:
  explicit HistoryList(const HistoryReport& report)
      : ConsoleList({2, 4, 79, ScreenRows() - 5}, static_cast<int>(report.Records.size()),
                    {.ScrollBar = true, .SearchHeader = HeaderPlace::kTopLeft}),
        report_(report),
        file_name_(MailHistoryFileName(report.Direction)) {
    SetFrame({Area().Left - 1, 1, Area().Right + 1, Area().Bottom + 3});
    AddSeparator(2);
    AddSeparator(InsideFrame().Height() - 1);
    SetTitle(report.Title());
    SetFooter(KeyHelpLine({{"F8", "Export"}, {"Del", "Delete"}}) + "  " + Highlighted("Enter") + "/" +
              KeyHelpLine({{"Tab", "Verbose"}, {"Esc", "Exit"}}));
    Show();
    InsideFrame().Write(1, 1, report.Heading(), Colours().Highlight());
    SetChoice(Count() - 1);
  }

  void Run() {
    while (const std::optional<Command> command = NextCommand()) {
      if (command == Command::kF8) Export(report_, ForceExtension(file_name_, "TXT"));
      if (command == Command::kSelect || command == Command::kTab) {
        ShowNodeInformation(At(Choice()).Address, BossFallback::kYes);
      }
      if (command == Command::kDel && RemoveIfConfirmed()) return;
    }
  }

 private:
  // Data from the modem closes this screen even while the mailer may not answer.
  void BeginKeyWait() const override {
    ConsoleList::BeginKeyWait();
    SetKeyWaitPortWatch(true);
  }

  const MailHistoryRecord& At(int item) const { return report_.Records[static_cast<size_t>(item)]; }

  PickItem Item(int item) const override { return {report_.Line(At(item))}; }

  std::optional<std::string> ItemSearchText(int item) const override { return AddressToText(At(item).Address); }

  void OnItemChanged() override {
    const Pane inside = InsideFrame();
    inside.WriteField(1, inside.Height(), inside.Width(), report_.Detail(At(Choice())));
  }

  bool RemoveIfConfirmed() const {
    if (!Confirm({report_.Title(), "Remove mail history?"}, DefaultAnswer::kCancel)) return false;
    if (!KesDeleteFile(file_name_)) ShowMessageBox(file_name_, LastKesError, MessageKind::kError, kDeleteErrorTenths);
    return true;
  }

  const HistoryReport& report_;
  std::string file_name_;
};

}  // namespace

void ShowMailHistory(CallDirection direction) {
  const std::string name = MailHistoryFileName(direction);
  const int64_t count = KesGetFileSize(name).value_or(0) / kRecordSize - 1;
  if (count < 1) {
    ErrorBeep();
    ShowBriefMessage("No history");
    return;
  }
  const ConsoleScreen screen(ActivityCode::kViewingHistory);
  HistoryReport report{.Direction = direction};
  if (ReadRecords(name, count, report)) HistoryList(report).Run();
}

}  // namespace qx
