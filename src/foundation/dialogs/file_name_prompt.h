// Asking the operator for the name of a file to open or create, with the directory picker behind the prompt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/kes_file.h"
#include "toolkit/window.h"

namespace qx {

enum class PromptFlag : uint32_t {
  // A file to write: the name must be one that can be created, and the operator is asked about an existing file.
  kOutput = 0x02,
  // The window is on the screen only during `Run`.
  kShowOnlyInRun = 0x08,
  // "CON" is refused as a name.
  kRefuseConsole = 0x20,
  // The name of an existing output file is accepted without the picker.
  kAcceptExisting = 0x40,
};
QX_FLAGS(PromptFlag);

// What became of the file when a prompt that opens it has run.
enum class PromptOutcome : uint8_t {
  kNotOpened,
  kOpened,     // a file to read, or a device
  kCreated,    // new, or emptied
  kAppending,  // positioned at its end
  kCancelled,  // the operator would neither append nor overwrite
};

// A one-line window that asks for a file name. A mask, a directory or the name of no usable file leads to the picker.
// A typed name keeps its case: a new file is created as it was typed, and an existing one is found whatever its case.
class FileNamePrompt {
 public:
  // The footer is "Esc-Abort" unless one is given.
  FileNamePrompt(Flags<PromptFlag> flags, std::string_view default_name, std::string_view title,
                 std::string_view footer = {});

  // Makes `Run` open the file that is accepted.
  void SetOpenMode(OpenMode mode) { open_mode_ = mode; }
  void SetErrorTimeout(int tenths) { error_tenths_ = tenths; }

  // Whether a name was accepted. That holds even when the file could not be opened: ask `File`.
  bool Run();

  const std::string& Name() const { return name_; }
  // It is closed with the prompt, unless it is moved out.
  KesFile& File() { return file_; }
  PromptOutcome Outcome() const { return outcome_; }
  KesErrorCode LastError() const { return last_error_; }

 private:
  enum class Verdict : uint8_t { kAccept, kEditAgain, kPick };

  void ShowWindow();
  bool AskForName();
  // Both may change the name.
  Verdict JudgeName();
  Verdict Pick(bool field_was_empty);
  Verdict JudgeOutputName();

  bool OpenFile();
  bool AppendOrOverwrite();
  void ReportError();

  Flags<PromptFlag> flags_;
  std::string name_;
  std::string title_;
  Window window_;
  std::optional<OpenMode> open_mode_;
  int error_tenths_;
  KesFile file_;
  PromptOutcome outcome_ = PromptOutcome::kNotOpened;
  KesErrorCode last_error_ = KesErrorCode::kNone;
};

}  // namespace qx
