#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/kes_file.h"
#include "toolkit/text_editor.h"

namespace qx {

// The full-screen editor of the nodelist manager: a text editor with a status line, and the file that its text
// belongs to. Every failure is shown to the operator.
class EditorWindow : public TextEditor {
 public:
  // Shows the window with an empty text.
  explicit EditorWindow(CommandProcessor& commands);

  // Empty for a text that has no name yet.
  const std::string& FileName() const { return file_name_; }

  // A file that does not exist gives a new, empty text under its name. One that cannot be loaded whole is refused
  // with a message, and leaves an empty text without a name, so that no save can write over the file: false.
  bool LoadFile(std::string_view name);

  // Offers to save a modified text. True when the text may go.
  bool CloseCheck(std::string_view title);

  void NewFile();
  void OpenFile();
  void SaveAs();
  void ReadBlock();

  void ReportError(EditorError error) override;

 protected:
  void ShowStatus() override;
  void Save() override;
  void WriteBlock(std::string_view block) override;

 private:
  bool LoadText();
  void SaveText();
  bool MayOverwrite() const;
  void InsertFile(KesFile& file, size_t size);

  std::string file_name_;
  bool new_file_ = true;
  std::optional<FileInfo> loaded_;  // the file as it was when the text was loaded or last saved
  std::string block_file_name_;
};

}  // namespace qx
