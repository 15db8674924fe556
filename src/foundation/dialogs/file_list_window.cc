/*
 * Supplies what file list windows share: reading a mask, asking for another one and showing
 * details of the current entry. One row inside the frame serves in turn as progress message, file
 * details and input field. The path and key help functions at the end work without a window.
 */
#include "foundation/dialogs/file_list_window.h"

#include "foundation/dialogs/line_editor.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/files/paths.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/time_text.h"
#include "platform/host_path.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr int kInfoColumn = 2;

std::string SizeText(int64_t size) {
  // The division rounds down to whole Kb.
  const std::string unit = size < kBytesPerKb ? " bytes" : " (" + std::to_string(size / kBytesPerKb) + " Kb)";
  return LongToGroupedStr(size, 0, g_country.ThousandsSeparator) + unit;
}

std::string FileInfoText(const FileInfo& file) {
  constexpr int kNameWidth = 30;
  constexpr int kDateWidth = 8;
  constexpr int kTimeWidth = 8;
  const DateTimeRec time = UnixToDateTime(file.WriteTime);
  return FitText(TrimText(file.Name), kNameWidth) + ' ' + PadRight(FormatDateText(time), kDateWidth) + ' ' +
         PadRight(FormatClockTime(time.Hour, time.Min), kTimeWidth) + SizeText(file.Size);
}

}  // namespace

bool FileListWindow::ShowMask(std::string_view mask) {
  // Before the window is shown there is no row to write to. Painting now makes the message visible
  // while the directory is read.
  if (IsShown()) {
    WriteInfo("Working..");
    PaintScreen();
  }
  const KesErrorCode error = Read(mask);
  if (error != KesErrorCode::kNone) ShowPickerError(mask, error);
  return error == KesErrorCode::kNone;
}

std::optional<std::string> FileListWindow::AskForMask() {
  const Pane inside = InsideFrame();
  const EditField field{.Column = inside.ColumnOnScreen(kInfoColumn),
                        .Row = inside.RowOnScreen(info_row_),
                        .MaxLen = Width() - 2,
                        .Options = EditFlag::kEscCancels,
                        .Allowed = kPathChars};
  // A mask that is wider than the field would run over the frame.
  const SavedScreen row(WholeRow(field.Row));
  const EditResult result = EditLine(field, OfferedPathText(Mask()));
  // Esc and an empty field both give none; other input is completed with the help of the present
  // mask.
  return result.Entered() && !result.Text.empty() ? std::optional(AcceptedPath(Mask(), result.Text)) : std::nullopt;
}

std::string FileListWindow::InThisDirectory(std::string_view mask) const {
  // A bare mask is appended directly, so Directory() has to end in a separator.
  return DirectoryPart(mask).empty() ? Directory() + std::string(mask) : std::string(mask);
}

Command FileListWindow::ProcessColumns() {
  const ScopedKeys keys(Commands(), {{Key::kLeft, Command::kLeft}, {Key::kRight, Command::kRight}});
  return Process();
}

void FileListWindow::Update() {
  Draw();
  const FileInfo* entry = Current();
  // An empty text still writes the field, which blanks the details of the previous file.
  WriteInfo(entry == nullptr || IsDirectoryEntry(*entry) ? std::string() : FileInfoText(*entry));
}

void FileListWindow::WriteInfo(std::string_view text) const {
  InsideFrame().WriteField(kInfoColumn, info_row_, Width() - 2, text);
}

std::string CapitalisedPath(std::string_view path) {
  const std::string capitals = UpperCaseStr(path);
  const ResolvedPath resolved = ResolvePath(capitals);
  // Capitals are used only when they lead to the same host path without ambiguity; otherwise the
  // name might mean another file.
  return !resolved.Ambiguous && resolved.Host == ResolvePath(path).Host ? capitals : std::string(path);
}

std::string KeyHelpLine(std::initializer_list<KeyHint> hints, std::string_view gap) {
  std::string line;
  for (const KeyHint& hint : hints) {
    // The gap goes between hints, so the first has none before it.
    if (!line.empty()) line += gap;
    line += Highlighted(hint.KeyName) + '-' + std::string(hint.Action);
  }
  return line;
}

}  // namespace qx
