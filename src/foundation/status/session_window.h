#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/status/protocol_letter.h"
#include "foundation/time/date_time.h"
#include "platform/flags.h"
#include "toolkit/window.h"

namespace qx {

// A window with `kOutbound` or `kInbound` shows a mail session.
enum class SessionWindowMode : uint32_t {
  kOutbound = 0x01,
  kInbound = 0x02,
  kTransmit = 0x04,
  kReceive = 0x08,
  kNoSessionTotals = 0x10,  // no rate for the session as a whole
};
QX_FLAGS(SessionWindowMode);

enum class TransferDirection : bool { kReceiving, kSending };

// The full-screen window of a session or a transfer: the remote system, the totals, the current file with its
// progress bar, status messages and log lines. Setters only store, so they are cheap enough for every block; `Draw`
// then writes the fields that changed.
class SessionWindow {
 public:
  SessionWindow(std::string_view title, Flags<SessionWindowMode> mode);

  // Adds a line to the log area. One that begins with a log class is shown without it, and logged.
  void LogLine(std::string_view text);
  // Adds a line to the status area, without its log class; it is not logged.
  void StatusText(std::string_view text);

  void Draw();
  void DrawRemoteInfo();
  // Forgets the current file, the protocol and the session time; the totals stay.
  void Reset();

  void SetFileName(std::string_view name);
  void SetFileSize(int64_t size);
  void SetFilePos(int64_t position);
  void SetFileDate(PackedDateTime date);
  void SetBlockSize(int bytes);
  void SetFileCps(int64_t cps);
  void SetRemaining(int64_t seconds);
  void SetSessionTime(int64_t milliseconds);
  void SetProtocol(TransferProtocolLetter letter);
  // The bit rate of the line, which the session's rate never exceeds; 0 when not known.
  void SetLineRate(int bit_rate) { line_rate_ = bit_rate; }
  // Shows when the protocol is next drawn.
  void SetSecure(bool secure) { secure_ = secure; }
  void SetDirection(TransferDirection direction);
  // The remote's identity has changed.
  void MarkStatusDirty();

  void AddSentFile(int64_t bytes);
  void AddReceivedFile(int64_t bytes);

  // Characters per second over the whole session; 0 for a window that shows no such rate.
  int64_t SessionCps();

 private:
  enum class Field : uint32_t;

  struct CurrentFile {
    std::string Name;
    int64_t Size = 0;
    int64_t Position = 0;
    PackedDateTime Date{};
    std::optional<int> BlockSize;
    int64_t Cps = 0;
    int64_t RemainingSeconds = 0;
    int BarHighMark = 0;  // the furthest cell of the progress bar reached
  };

  struct Totals {
    int Files = 0;
    int64_t Bytes = 0;
  };

  bool IsMailSession() const;
  bool ShowsSessionCps() const;
  void AddFile(Totals& totals, int64_t bytes);
  void UpdateSessionCps();

  void DrawLabels();
  void DrawFileFields();
  void DrawSessionFields();
  std::string ProgressBar();
  std::string PositionText() const;
  std::string ProtocolText() const;

  Window window_;
  Flags<SessionWindowMode> mode_;
  int log_separator_row_;
  Flags<Field> dirty_;
  CurrentFile file_;
  Totals sent_;
  Totals received_;
  int64_t session_milliseconds_ = 0;
  int64_t session_cps_ = 0;
  int line_rate_ = 0;
  TransferProtocolLetter protocol_ = TransferProtocolLetter::kNone;
  bool secure_ = false;
};

// Opens the program's one session window. When it is open already it keeps its title and mode and is only reset.
void OpenSessionWindow(std::string_view title, Flags<SessionWindowMode> mode);
void CloseSessionWindow();
bool SessionWindowOpen();
// The window must be open.
SessionWindow& TheSessionWindow();

// Shows the elapsed time and draws the window, at most every 0.3 seconds. Does nothing without a window.
void RefreshSessionElapsed();

}  // namespace qx
