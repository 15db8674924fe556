// Typing a text file at the remote in terminal mode.
#pragma once

#include <functional>
#include <string>

#include "foundation/files/kes_file.h"

namespace qx {

struct AsciiSettings {
  static constexpr int kMaxDelayHundredths = 500;

  std::string FileName;
  bool AsciiCrOnly = false;  // the LF of a CR LF is dropped
  bool AsciiExpand = false;  // an empty line gets a blank
  int DelayHundredths = 20;  // before each character; from 10 on it is rounded down to tenths
};

// Types a text file at the remote, a character at a time, so that the terminal goes on showing what comes back.
class AsciiUpload {
 public:
  using Sender = std::function<void(char character)>;

  // A file that cannot be opened gives an error box.
  void Start(const AsciiSettings& settings);

  bool Active() const { return file_.IsOpen(); }

  // Hands the next character, if there is one, to `send` after the delay; the CR of an expanded line comes behind its
  // blank. The end of the file, a Ctrl-Z and a read error end the upload.
  void Step(const Sender& send);

  // Asks the operator whether to end it.
  void ConfirmAbort();

 private:
  bool FillBuffer();
  void SendAfterDelay(const Sender& send, char character) const;

  AsciiSettings settings_;
  KesFile file_;
  Bytes buffer_;
  size_t position_ = 0;
  bool line_empty_ = true;
  bool saw_cr_ = false;
};

}  // namespace qx
