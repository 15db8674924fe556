#include "terminal/transfer/ascii_dialog.h"

#include <array>

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/dialogs/file_list_window.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/text/macros.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "terminal/transfer/transfer_dialog.h"
#include "toolkit/pick_list.h"

namespace qx {
namespace {

constexpr std::string_view kTitle = "Transmit ASCII file";

enum Row : uint8_t { kFile, kLineEnd, kExpand, kDelay, kGap, kStart };
constexpr std::array<std::string_view, 6> kLabels = {"File", "CR/LF", "Expand", "Delay", "", "Start"};

constexpr int kLabelWidth = 8;
constexpr int kValueColumn = kLabelWidth + 3;
constexpr int kExplanationColumn = kValueColumn + 8;
constexpr int kNameLength = 62;
constexpr int kDelayLength = 3;

AsciiSettings g_settings;

// The list holds the labels; its frame also encloses the values.
class AsciiDialog : public PickList {
 public:
  AsciiDialog()
      : PickList(Rect::OfSize(CentreColumn() - 35, CentreRow() - 3, kLabelWidth, kLabels.size()), kLabels.size(),
                 {.Typing = TypedKeys::kSelectByLetter, .Wrap = true}) {
    SetFrame({Area().Left - 2, Area().Top - 2, Area().Left + kValueColumn + kNameLength - 1, Area().Bottom + 2});
    SetTitle(kTitle);
    SetFooter("Esc-Abort");
  }

  // True when the upload is to start.
  bool Run();

 protected:
  PickItem Item(int item) const override { return {' ' + *ItemSearchText(item), item == kGap}; }
  std::optional<std::string> ItemSearchText(int item) const override {
    return std::string(kLabels[static_cast<size_t>(item)]);
  }
  void Update() override;

 private:
  static int InsideRow(Row row) { return row + 2; }

  void Change(Row row);
  void EditFileName();
  void EditDelay();
  EditResult EditValue(Row row, int length, const CharSet& allowed, std::string_view text) const;
};

bool AsciiDialog::Run() {
  while (true) {
    switch (ProcessWithPageKeys()) {
      case Command::kOsShell:
        OsShellHotkey();
        break;
      case Command::kSelect:
        if (Choice() == kStart && KesFileExists(g_settings.FileName)) return true;
        Change(static_cast<Row>(Choice()));
        break;
      case Command::kAltQ:
      case Command::kQuit:
      case Command::kError:
        return false;
      default:
        break;
    }
  }
}

void AsciiDialog::Update() {
  Draw();
  const Pane inside = InsideFrame();
  const auto show = [&](Row row, const std::string& value, std::string_view explanation = {}) {
    inside.WriteField(kValueColumn, InsideRow(row), kNameLength, value);
    inside.Write(kExplanationColumn, InsideRow(row), explanation);
  };
  show(kFile, AbbreviatePath(g_settings.FileName, kNameLength));
  show(kLineEnd, g_settings.AsciiCrOnly ? "CR" : "CR/LF");
  show(kExpand, YesNoText(g_settings.AsciiExpand), "Expand empty <CR><LF> lines to <Space><CR><LF>");
  show(kDelay, std::to_string(g_settings.DelayHundredths), "Delay between each character in 1/100s");
  show(kStart, {}, "Start transmission of ASCII file");
}

void AsciiDialog::Change(Row row) {
  if (row == kFile) EditFileName();
  if (row == kLineEnd) g_settings.AsciiCrOnly = !g_settings.AsciiCrOnly;
  if (row == kExpand) g_settings.AsciiExpand = !g_settings.AsciiExpand;
  if (row == kDelay) EditDelay();
}

void AsciiDialog::EditFileName() {
  EditResult typed{.Text = OfferedPathText(g_settings.FileName)};
  while ((typed = EditValue(kFile, kNameLength, kPathChars, typed.Text)).Entered()) {
    const std::string name =
        ExpandPathName(NormaliseFileMask(ExpandMacros(AcceptedPath(g_settings.FileName, typed.Text))));
    const std::optional<std::string> chosen =
        KesFileExists(name) ? name : PickTransferFile(PickerOption::kMaskChange, kTitle, name);
    if (!chosen) continue;
    g_settings.FileName = *chosen;
    return;
  }
}

void AsciiDialog::EditDelay() {
  const EditResult typed = EditValue(kDelay, kDelayLength, kDigits, std::to_string(g_settings.DelayHundredths));
  const int delay = DigitsToWord(typed.Text);
  if (typed.Entered() && delay <= AsciiSettings::kMaxDelayHundredths) g_settings.DelayHundredths = delay;
}

EditResult AsciiDialog::EditValue(Row row, int length, const CharSet& allowed, std::string_view text) const {
  return EditLine({.Column = InsideFrame().ColumnOnScreen(kValueColumn),
                   .Row = InsideFrame().RowOnScreen(InsideRow(row)),
                   .MaxLen = length,
                   .Options = EditFlag::kEscCancels,
                   .Allowed = allowed},
                  CutText(text, static_cast<size_t>(length)));
}

}  // namespace

std::optional<AsciiSettings> AsciiUploadDialog() {
  return AsciiDialog().Run() ? std::optional(g_settings) : std::nullopt;
}

}  // namespace qx
