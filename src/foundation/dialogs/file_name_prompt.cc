#include "foundation/dialogs/file_name_prompt.h"

#include "foundation/dialogs/choice_dialog.h"
#include "foundation/dialogs/file_list_window.h"
#include "foundation/dialogs/file_picker.h"
#include "foundation/dialogs/line_editor.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/input/sounds.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr int kWidth = 75;
constexpr int kFieldRow = 2;
constexpr std::string_view kLabel = "Filename: ";
constexpr int kLabelColumn = 2;
constexpr int kFieldColumn = kLabelColumn + static_cast<int>(kLabel.size());

constexpr char kAppend = 'A';
constexpr char kOverwrite = 'O';

// Tries it out, and leaves no file behind.
bool CanCreate(std::string_view name) {
  KesFile file;
  if (!KesFileCreateNew(name, kUpdateDenyNone, file)) return false;
  const bool device = KesFileIsDevice(file);
  KesFileAbandon(file);
  if (!device) KesDeleteFile(name);
  return true;
}

}  // namespace

FileNamePrompt::FileNamePrompt(Flags<PromptFlag> flags, std::string_view default_name, std::string_view title,
                               std::string_view footer)
    : flags_(flags),
      name_(default_name),
      title_(TrimText(title)),
      window_(Rect::OfSize(CentreColumn() - kWidth / 2, CentreRow() - 1, kWidth, 3)),
      error_tenths_(kErrorBoxTenths) {
  window_.SetTitle(title_);
  window_.SetFooter(footer.empty() ? "Esc-Abort" : footer);
  if (!flags.Has(PromptFlag::kShowOnlyInRun)) ShowWindow();
}

bool FileNamePrompt::Run() {
  outcome_ = PromptOutcome::kNotOpened;
  last_error_ = KesErrorCode::kNone;
  ShowWindow();
  const bool accepted = AskForName();
  if (flags_.Has(PromptFlag::kShowOnlyInRun)) window_.Hide();
  if (!accepted) return false;
  name_ = ExpandPathName(name_);
  return OpenFile();
}

void FileNamePrompt::ShowWindow() {
  window_.Show();
  window_.Write(kLabelColumn, kFieldRow, kLabel);
}

bool FileNamePrompt::AskForName() {
  const EditField field{.Column = window_.ColumnOnScreen(kFieldColumn),
                        .Row = window_.RowOnScreen(kFieldRow),
                        .MaxLen = kWidth - kFieldColumn,
                        .Options = EditFlag::kEscCancels,
                        .Allowed = kPathChars};
  while (true) {
    // A name that is wider than the field runs over the frame.
    const AreaCopy beyond({field.Column + field.MaxLen, field.Row, ScreenColumns(), field.Row});
    const EditResult result = EditLine(field, OfferedPathText(name_));
    beyond.Restore();
    if (!result.Entered()) return false;

    name_ = AcceptedPath(name_, result.Text);
    Verdict verdict = JudgeName();
    if (verdict == Verdict::kPick) verdict = Pick(result.Text.empty());
    if (verdict == Verdict::kAccept) return true;
  }
}

FileNamePrompt::Verdict FileNamePrompt::JudgeName() {
  const bool output = flags_.Has(PromptFlag::kOutput);
  name_ = name_.empty() ? NormaliseFileMask(name_) : ExpandMacros(name_);
  if (output && flags_.Has(PromptFlag::kRefuseConsole) && EqualsIgnoreCase(FileBaseName(name_), "CON")) {
    ChirpBeep();
    return Verdict::kEditAgain;
  }
  if (!KesFileExists(name_) && !(output && CanCreate(name_))) name_ = ExpandFileMask(name_, {}, ".*");
  if (HasWildcards(name_)) return Verdict::kPick;
  if (output) return JudgeOutputName();
  return KesFileExists(name_) ? Verdict::kAccept : Verdict::kPick;
}

FileNamePrompt::Verdict FileNamePrompt::JudgeOutputName() {
  if (CanCreate(name_)) return Verdict::kAccept;
  if (LastKesError == KesErrorCode::kFileNotFound) {
    ShowMessageBox(name_, LastKesError, MessageKind::kError, error_tenths_);
    return Verdict::kEditAgain;
  }
  return flags_.Has(PromptFlag::kAcceptExisting) ? Verdict::kAccept : Verdict::kPick;
}

FileNamePrompt::Verdict FileNamePrompt::Pick(bool field_was_empty) {
  Flags<PickerOption> options = PickerOption::kMaskChange;
  options.Set(PickerOption::kOutput, flags_.Has(PromptFlag::kOutput));
  const std::optional<std::string> picked = PickFileFromDirectory(options, title_, name_);
  if (!picked) {
    if (field_was_empty) name_.clear();
    return Verdict::kEditAgain;
  }
  name_ = *picked;
  // A directory still needs a name.
  return name_.ends_with('\\') ? Verdict::kEditAgain : Verdict::kAccept;
}

bool FileNamePrompt::OpenFile() {
  if (!open_mode_) return true;
  const bool output = flags_.Has(PromptFlag::kOutput);
  if (KesFileOpen(name_, *open_mode_, file_)) {
    if (output && !KesFileIsDevice(file_)) return AppendOrOverwrite();
    outcome_ = PromptOutcome::kOpened;
  } else if (!output) {
    last_error_ = LastKesError;
  } else if (LastKesError == KesErrorCode::kFileNotFound && KesFileCreateNew(name_, *open_mode_, file_)) {
    outcome_ = PromptOutcome::kCreated;
  } else {
    ReportError();
  }
  return true;
}

bool FileNamePrompt::AppendOrOverwrite() {
  const char answer =
      ChoiceDialog({.Title = title_,
                    .Message = name_,
                    .Detail = "File exists",
                    .Buttons = {Highlighted("A") + "ppend", Highlighted("O") + "verwrite", Highlighted("C") + "ancel"},
                    .Hotkeys = {kAppend, kOverwrite, kChoiceCancelled},
                    .DefaultKey = kAppend,
                    .TimeoutTenths = error_tenths_});
  if (answer != kAppend && answer != kOverwrite) {
    outcome_ = PromptOutcome::kCancelled;
  } else if (answer == kAppend ? KesFileSeek(file_, 0, SeekOrigin::kEnd) >= 0
                               : KesFileSeek(file_, 0) == 0 && KesFileTruncate(file_)) {
    outcome_ = answer == kAppend ? PromptOutcome::kAppending : PromptOutcome::kCreated;
    return true;
  } else {
    ReportError();
  }
  KesFileAbandon(file_);
  return false;
}

void FileNamePrompt::ReportError() {
  last_error_ = LastKesError;
  ShowMessageBox(name_, last_error_, MessageKind::kError, error_tenths_);
}

}  // namespace qx
