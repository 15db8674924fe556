// The state and the console output of one nodelist compile.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "foundation/files/kes_error.h"
#include "foundation/time/deadline.h"

namespace qx {

enum class CompileMode {
  kFull,
  kPhoneOnly,  // The control file and the internal database; the keys of the text sources stay.
};

// What the phases of one compile share: the operator's console, and whether the compile has been stopped.
class CompileRun {
 public:
  // Receives the progress text; "\n" ends a line.
  using Output = std::function<void(std::string_view)>;

  CompileRun(CompileMode mode, Output output);

  [[nodiscard]] bool FullCompile() const { return mode_ == CompileMode::kFull; }

  void Write(std::string_view text) const { output_(text); }
  void WriteLine(std::string_view line = {}) const;
  // Writes the line and logs it.
  void Report(std::string_view line) const;

  // Reports the line and aborts the compile with errorlevel 4. Returns false, for the caller to pass on.
  bool Fail(std::string_view line);
  bool FailOnFile(std::string_view path, KesErrorCode error = LastKesError);
  bool FailOnFullIndex(std::string_view path);

  void Abort() { aborted_ = true; }
  [[nodiscard]] bool Aborted() const { return aborted_; }

  enum class AbortKeys { kEsc, kEscOrAltQ };
  // Looks at the keyboard, at most twice a second, and aborts when one of the keys was pressed. False once aborted.
  bool GoOn(AbortKeys keys = AbortKeys::kEscOrAltQ);

  // Lets the operator read the window before it closes. Does nothing in batch mode.
  void AnyKeyWait() const;

  // Waits for Y or N behind the question. Esc and F10 mean no.
  [[nodiscard]] bool AskYesOrNo(std::string_view question) const;

  void CountNode() { ++nodes_processed_; }
  [[nodiscard]] int NodesProcessed() const { return nodes_processed_; }

 private:
  CompileMode mode_;
  Output output_;
  Deadline next_key_poll_;
  bool aborted_ = false;
  int nodes_processed_ = 0;
};

}  // namespace qx
