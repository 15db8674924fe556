/*
 * Ties the text editor to a file on disk: loading, saving, reading and writing blocks, and the
 * status line. The members file_name_, new_file_ and loaded_ together say which file the text
 * belongs to and how that file looked when last read or written; LoadFile resets them before it
 * reads, and SaveText renews the last two after it has written. NewFile and OpenFile go through
 * CloseCheck before they replace the text, and saving goes through MayOverwrite. LoadFile itself
 * does not ask about changes, so its caller must have done so.
 */
#include "nodelist_manager/editor/editor_window.h"

#include <algorithm>

#include "foundation/dialogs/file_name_prompt.h"
#include "foundation/dialogs/file_picker.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/input/keyboard.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "nodelist_manager/editor/editor_dialogs.h"
#include "nodelist_manager/editor/editor_menu.h"
#include "nodelist_manager/editor/save_file.h"
#include "platform/host_path.h"

namespace qx {
namespace {

constexpr int kBlockOpenTenths = 50;
constexpr Flags<PromptFlag> kInputPrompt = PromptFlag::kRefuseConsole | PromptFlag::kAcceptExisting;
constexpr Flags<PromptFlag> kOutputPrompt = kInputPrompt | PromptFlag::kOutput;

// The columns of the status line.
constexpr int kNameColumn = 2;
// The name takes columns 2 to 37, which leaves one blank before "(modified)" at 39.
constexpr int kNameWidth = 36;
constexpr int kModifiedColumn = 39;
constexpr int kPositionColumn = 50;
// "(read only)" ends at column 67 and "(new file)" at 68, both clear of the mode at 70.
constexpr int kReadOnlyColumn = 57;
constexpr int kNewFileColumn = 59;
constexpr int kModeColumn = 70;
constexpr char kMiddleDot = '\xFA';

void FileErrorBox(std::string_view name, KesErrorCode error = LastKesError) {
  ShowMessageBox(name, error, MessageKind::kError, 0);
}

// A file whose attributes cannot be read counts as writable, so SaveAs lets a name through that
// does not exist yet.
bool IsReadOnlyFile(std::string_view name) {
  return KesGetFileAttr(name).value_or(Flags<KesFileAttr>{}).Has(KesFileAttr::kReadOnly);
}

std::optional<std::string> AskFileName(Flags<PromptFlag> flags, std::string_view title, std::string_view offered) {
  FileNamePrompt prompt(flags, offered, title);
  return prompt.Run() ? std::optional(prompt.Name()) : std::nullopt;
}

// The editor shows one byte in each cell, and other programs would take Ctrl-Z for the end of the file.
std::string Cleaned(ByteSpan bytes, char for_end_mark) {
  // A tab becomes one space and is not expanded to a tab stop, so the tabs of a loaded file are
  // gone after the next save.
  return ReplaceChar(ReplaceChar(AsText(bytes), ascii::kSub, for_end_mark), ascii::kTab, ' ');
}

}  // namespace

// On a screen of 80 by 25 the text takes columns 2 to 79 and rows 3 to 22, inside a frame from row
// 2 to row 24. That leaves row 23 within the frame for the status line.
EditorWindow::EditorWindow(CommandProcessor& commands)
    : TextEditor({2, 3, ScreenColumns() - 1, ScreenRows() - 3}, commands,
                 {.Colours = g_window_style.Colours, .Shadow = false}) {
  SetFrame({1, 2, ScreenColumns(), ScreenRows() - 1});
  Show();
}

bool EditorWindow::LoadFile(std::string_view name) {
  // As typed: an existing file answers to it whatever its case, and a new one is created as it was spelled.
  file_name_ = name;
  new_file_ = true;
  loaded_.reset();
  Text().Assign({});
  // The empty text and the new name are on screen before the file is read, so a message from
  // LoadText does not appear over the previous text.
  EditorMenuBarDraw(false);
  Update();
  // LoadText also returns true for a file that does not exist, so its name is kept for the new
  // text.
  const bool loaded = name.empty() || LoadText();
  if (!loaded) {
    // The empty text stands for no file, the refused one least of all.
    new_file_ = false;
    file_name_.clear();
    Text().Assign({});
    Update();
  }
  // Whether the text is read only is known after loading, so the bar is drawn a second time.
  EditorMenuBarDraw(Text().ReadOnly());
  return loaded;
}

bool EditorWindow::CloseCheck(std::string_view title) {
  if (!Text().Modified()) return true;
  const SaveAnswer answer = SaveChangesDialog(title);
  if (answer == SaveAnswer::kSave) Save();
  // Save() returns nothing, so the modified flag tells how it went: a cancelled "Save as" or a
  // failed write leaves it set, and the text must stay.
  return answer == SaveAnswer::kDiscard || !Text().Modified();
}

void EditorWindow::NewFile() {
  if (CloseCheck("New file")) LoadFile({});
}

void EditorWindow::OpenFile() {
  constexpr std::string_view kTitle = "Open file";
  if (!CloseCheck(kTitle)) return;
  const std::string mask = file_name_.empty() ? "" : DirectoryPart(file_name_) + "*.*";
  if (const std::optional<std::string> name = PickFileFromDirectory(PickerOption::kMaskChange, kTitle, mask)) {
    LoadFile(*name);
  }
}

void EditorWindow::SaveAs() {
  while (const std::optional<std::string> name = AskFileName(kOutputPrompt, "Save file", file_name_)) {
    if (!IsReadOnlyFile(*name)) {
      // The name changes once a writable one has been given; cancelling the prompt keeps the old
      // one. With loaded_ taken from the new file, MayOverwrite finds it unchanged and does not
      // ask a second time.
      file_name_ = *name;
      // The prompt has asked about a file of that name.
      loaded_ = KesQueryPathInfo(*name);
      SaveText();
      return;
    }
    FileErrorBox(*name, KesErrorCode::kFileExists);
  }
}

void EditorWindow::ReadBlock() {
  if (Text().ReadOnly()) return;
  const std::optional<std::string> name = AskFileName(kInputPrompt, "Read block", block_file_name_);
  if (!name) return;
  // A size that cannot be found out counts as 0 and ends in the same message as an empty file.
  const auto size = static_cast<size_t>(KesGetFileSize(*name).value_or(0));
  if (size == 0) return ReportError(EditorError::kFileEmpty);
  // Remembered before the file is opened, so it is offered again even when opening fails.
  // WriteBlock shares this name.
  block_file_name_ = *name;

  KesFile file;
  if (!OpenSharedFile(*name, kReadDenyNone, kBlockOpenTenths, file)) return FileErrorBox(*name);
  if (KesFileIsDevice(file)) return FileErrorBox(*name, KesErrorCode::kFileIsDevice);
  // The sum must stay below the limit: with 10 bytes left, a file of 9 is taken and one of 10 is
  // refused. Testing before the read leaves the text untouched.
  if (Text().Buffer().Size() + size >= TextBuffer::kMaxSize) return ReportError(EditorError::kFileTooLarge);
  InsertFile(file, size);
}

void EditorWindow::ReportError(EditorError error) { EditorMessageBox(EditorErrorText(error)); }

// Redraws the whole line, so a note that no longer applies disappears. Positions count from 0 in
// the text and are shown from 1.
void EditorWindow::ShowStatus() {
  const EditedText& text = Text();
  const Pane line(Rect::OfSize(Area().Left, Area().Bottom + 1, Width(), 1), Colours());
  line.Clear();
  line.WriteField(kNameColumn, 1, kNameWidth,
                  file_name_.empty() ? "(no filename)" : AbbreviatePath(file_name_, kNameWidth));
  if (text.Modified()) line.Write(kModifiedColumn, 1, "(modified)");
  if (new_file_) line.Write(kNewFileColumn, 1, "(new file)");
  if (text.ReadOnly()) line.Write(kReadOnlyColumn, 1, "(read only)");
  // A long position runs into those two, and matters more.
  line.Write(kPositionColumn, 1,
             'L' + std::to_string(text.Position().Line + 1) + kMiddleDot + std::to_string(text.Position().Column + 1));
  line.Write(kModeColumn, 1, text.InsertMode() ? "INS" : "OVR");
  // Adding 1 on both sides makes a full buffer come out at exactly 100; the division rounds down.
  const size_t percent = (text.Buffer().Size() + 1) * 100 / (TextBuffer::kMaxSize + 1);
  line.WriteRight(1, std::to_string(percent) + "% ");

  // The present state is read first, so that setting Insert leaves the other locks as they are.
  Flags<LockKey> locks = GetShiftLockState();
  locks.Set(LockKey::kInsert, text.InsertMode());
  SetLockKeys(locks);
}

void EditorWindow::Save() {
  if (file_name_.empty()) {
    SaveAs();
  } else {
    SaveText();
  }
}

void EditorWindow::WriteBlock(std::string_view block) {
  FileNamePrompt prompt(kOutputPrompt, block_file_name_, "Write block");
  prompt.SetOpenMode(kWriteDenyWrite);
  if (!prompt.Run() || !prompt.File().IsOpen()) return;
  block_file_name_ = prompt.Name();
  // Closing counts as part of the write, since an error may surface only there.
  if (!KesFileWriteAll(prompt.File(), block) || !KesFileClose(prompt.File())) FileErrorBox(block_file_name_);
}

// False when the file is there but cannot be loaded whole.
bool EditorWindow::LoadText() {
  const std::optional<FileInfo> info = KesQueryPathInfo(file_name_);
  if (!info) {
    // Noted before the box is shown, so nothing that happens in the dialog can change the error it
    // is judged by.
    const bool absent = LastKesError == KesErrorCode::kFileNotFound;
    FileErrorBox(file_name_);
    return absent;
  }
  if (static_cast<size_t>(info->Size) > TextBuffer::kMaxSize) {
    ReportError(EditorError::kFileTooLarge);
    return false;
  }
  const std::optional<Bytes> bytes = ReadWholeFile(file_name_);
  if (!bytes) {
    FileErrorBox(file_name_);
    return false;
  }
  if (!Text().Assign(Cleaned(*bytes, ' '))) return false;
  new_file_ = false;
  // This was queried before the read, so a write by another program in between still shows up as a
  // change in MayOverwrite.
  loaded_ = info;
  if (IsReadOnlyFile(file_name_)) Text().SetReadOnly();
  return true;
}

void EditorWindow::SaveText() {
  if (!MayOverwrite()) return;
  if (!SaveWithBackup(file_name_, Text().Buffer().Text())) return FileErrorBox(file_name_);
  Text().MarkSaved();
  new_file_ = false;
  // Queried anew, or the next save would take this one for a change by another program.
  loaded_ = KesQueryPathInfo(file_name_);
}

// Another program may have written the file while it was being edited; that is not to be lost unasked.
bool EditorWindow::MayOverwrite() const {
  const std::optional<FileInfo> now = KesQueryPathInfo(file_name_);
  if (!now) return true;
  // With loaded_ empty the file counts as changed: a new text whose name has since been taken by
  // another program's file leads to the question.
  const bool unchanged = loaded_ && EqualsIgnoreCase(loaded_->Name, now->Name) && loaded_->Size == now->Size &&
                         loaded_->WriteTime == now->WriteTime;
  return unchanged || OverwriteChangedDialog(HostPath(file_name_));
}

// After a short read the text gets what did arrive.
void EditorWindow::InsertFile(KesFile& file, size_t size) {
  Bytes bytes(size);
  // A failed read returns a negative count, which becomes 0 and inserts nothing. Of 500 bytes
  // asked for and 300 read, the 300 go in and the error follows.
  bytes.resize(static_cast<size_t>(std::max<int64_t>(KesFileRead(file, bytes), 0)));
  if (!bytes.empty()) Text().InsertBlock(Text().Buffer().WithOwnLineEnds(Cleaned(bytes, '*')));
  if (bytes.size() == size) return;
  Update();
  FileErrorBox(file.Name, KesErrorCode::kReadError);
}

}  // namespace qx
