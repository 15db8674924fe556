#include "foundation/status/session_window.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/call_state.h"
#include "foundation/status/display_settings.h"
#include "foundation/status/product_names.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"
#include "toolkit/glyphs.h"
#include "toolkit/picture_mask.h"

namespace qx {

enum class SessionWindow::Field : uint32_t {
  kLabels = 0x0001,
  kFileName = 0x0002,
  kFileSize = 0x0004,
  kFilePos = 0x0008,
  kFileDate = 0x0010,
  kRemaining = 0x0020,
  kSessionTime = 0x0040,
  kProgressBar = 0x0080,
  kFileCps = 0x0100,
  kTotals = 0x0200,
  kProtocol = 0x0400,
  kRemoteInfo = 0x0800,
  kSessionCps = 0x1000,
  kAll = 0x1FFF,
};

namespace {

constexpr int kWidth = 78;
constexpr int kTitleRow = 5;
constexpr int kSentRow = 7;
constexpr int kReceivedRow = 8;
constexpr int kBarRow = 12;
constexpr int kFirstStatusRow = 14;
constexpr int kRemoteTextWidth = 40;

// A value on the screen. Its label ends two columns before it.
struct Place {
  int Column;
  int Row;
  int Width;
};

constexpr Place kProtocolPlace{12, kSentRow, 38};
constexpr Place kSentPlace{62, kSentRow, 17};
constexpr Place kSessionTimePlace{12, kReceivedRow, 10};
constexpr Place kSessionCpsPlace{33, kReceivedRow, 10};
constexpr Place kReceivedPlace{62, kReceivedRow, 17};
constexpr Place kFileNamePlace{12, 10, 15};
constexpr Place kFileDatePlace{33, 10, 23};
constexpr Place kFileSizePlace{62, 10, 17};
constexpr Place kRemainingPlace{12, 11, 16};
constexpr Place kFileCpsPlace{33, 11, 24};
constexpr Place kFilePosPlace{62, 11, 17};

// Never destroyed with the globals: by then the screen that the window restores may be gone.
std::unique_ptr<SessionWindow>& g_session_window = *new std::unique_ptr<SessionWindow>;

void WriteLabel(const Pane& pane, const Place& place, std::string_view label) {
  pane.Write(place.Column - 1 - static_cast<int>(label.size()), place.Row, label);
}

void WriteValue(const Pane& pane, const Place& place, std::string_view value) {
  pane.WriteField(place.Column, place.Row, place.Width, value);
}

std::string_view FrameLabel(Flags<SessionWindowMode> mode) {
  if (mode.Has(SessionWindowMode::kOutbound)) return "OUTBOUND";
  if (mode.Has(SessionWindowMode::kInbound)) return "INBOUND";
  if (mode.Has(SessionWindowMode::kTransmit)) return "Transmit";
  return mode.Has(SessionWindowMode::kReceive) ? "Receive" : "";
}

std::string_view ProtocolName(TransferProtocolLetter letter) {
  switch (letter) {
    case TransferProtocolLetter::kZmodem32:
      return "Zmodem/32";
    case TransferProtocolLetter::kSealink:
      return "SEAlink";
    case TransferProtocolLetter::kSealinkOverdrive:
      return "SEAlink (SLO)";
    case TransferProtocolLetter::kXmodem:
      return "Xmodem";
    case TransferProtocolLetter::kXmodem1k:
      return "Xmodem/1K";
    case TransferProtocolLetter::kTelink:
      return "Telink";
    case TransferProtocolLetter::kFax:
      return "Fax";
    default:
      return "Zmodem";
  }
}

std::string NumberOrNothing(int64_t number) { return number == 0 ? std::string() : std::to_string(number); }

std::string RemainingText(int64_t seconds) {
  constexpr size_t kHoursLength = 3;
  const std::string text = FormatDuration(std::max<int64_t>(seconds, 0));
  return seconds >= kSecondsPerHour ? text : text.substr(kHoursLength);
}

std::string TotalsText(int files, int64_t bytes) {
  constexpr int kCountWidth = 5;
  return PadRight(std::to_string(files), kCountWidth) + '(' +
         FormatPicture("###,###", RoundedKb(bytes), g_country.ThousandsSeparator) + " Kb)";
}

std::string_view WithoutLogClass(std::string_view text) {
  return IsLogLineClass(text.front()) ? text.substr(std::min(kLogClassPrefixLength, text.size())) : text;
}

}  // namespace

SessionWindow::SessionWindow(std::string_view title, Flags<SessionWindowMode> mode)
    : window_({2, 3, kWidth + 1, ScreenRows() - 1}),
      mode_(mode),
      log_separator_row_(CentreRow() / 2 + kFirstStatusRow - 1) {
  for (const int row : {kTitleRow - 1, kTitleRow + 1, kReceivedRow + 1, kBarRow + 1, log_separator_row_}) {
    window_.AddSeparator(row);
  }
  window_.SetTitle(FrameLabel(mode));
  window_.SetFooter("Esc-Abort");
  window_.Show();
  // Until the first log line there is no place for it.
  SetCursorShape(CursorShape::kHidden);
  window_.WriteCentred(kTitleRow, TrimText(title));
  DrawRemoteInfo();
  Reset();
}

void SessionWindow::LogLine(std::string_view text) {
  if (text.empty()) return;
  if (IsLogLineClass(text.front()) && g_program.LogsStatusTexts()) LogWrite(text);
  Draw();
  const int row = window_.Height();
  const std::string_view shown = WithoutLogClass(text);
  window_.Recolour(1, row, kWidth, window_.Colours().Text);
  window_.ScrollUp(log_separator_row_ + 1, row);
  window_.Write(1, row, shown, ColourOf(MainColour::kDialogHighlight));
  window_.PlaceCursor(static_cast<int>(shown.size()) + 1, row);
  SetCursorShape(CursorShape::kNormal);
}

void SessionWindow::StatusText(std::string_view text) {
  if (text.empty()) return;
  Draw();
  window_.ScrollUp(kFirstStatusRow, log_separator_row_ - 1);
  window_.Write(1, log_separator_row_ - 1, WithoutLogClass(text));
}

void SessionWindow::Reset() {
  file_ = {};
  session_milliseconds_ = 0;
  protocol_ = TransferProtocolLetter::kNone;
  dirty_ |= Flags(Field::kAll).Without(Field::kRemoteInfo);
}

void SessionWindow::SetFileName(std::string_view name) {
  file_.Name = TrimText(name);
  dirty_.Set(Field::kFileName);
}

void SessionWindow::SetFileSize(int64_t size) {
  file_.Size = size;
  file_.BarHighMark = 0;
  dirty_.Set(Field::kFileSize);
}

void SessionWindow::SetFilePos(int64_t position) {
  file_.Position = position;
  dirty_.Set(Field::kFilePos);
  dirty_.Set(Field::kProgressBar);
}

void SessionWindow::SetFileDate(PackedDateTime date) {
  file_.Date = date;
  dirty_.Set(Field::kFileDate);
}

void SessionWindow::SetBlockSize(int bytes) {
  file_.BlockSize = bytes;
  dirty_.Set(Field::kFilePos);
}

void SessionWindow::SetFileCps(int64_t cps) {
  file_.Cps = cps;
  dirty_.Set(Field::kFileCps);
}

void SessionWindow::SetRemaining(int64_t seconds) {
  file_.RemainingSeconds = seconds;
  dirty_.Set(Field::kRemaining);
}

void SessionWindow::SetSessionTime(int64_t milliseconds) {
  session_milliseconds_ = milliseconds;
  dirty_.Set(Field::kSessionTime);
  if (sent_.Bytes + received_.Bytes > 0) UpdateSessionCps();
}

void SessionWindow::SetProtocol(TransferProtocolLetter letter) {
  protocol_ = letter;
  dirty_.Set(Field::kProtocol);
}

void SessionWindow::SetDirection(TransferDirection direction) {
  mode_.Set(SessionWindowMode::kTransmit, direction == TransferDirection::kSending);
  mode_.Set(SessionWindowMode::kReceive, direction == TransferDirection::kReceiving);
  dirty_.Set(Field::kLabels);
}

void SessionWindow::MarkStatusDirty() { dirty_.Set(Field::kRemoteInfo); }

void SessionWindow::AddSentFile(int64_t bytes) { AddFile(sent_, bytes); }

void SessionWindow::AddReceivedFile(int64_t bytes) { AddFile(received_, bytes); }

void SessionWindow::AddFile(Totals& totals, int64_t bytes) {
  ++totals.Files;
  dirty_.Set(Field::kTotals);
  if (bytes <= 0) return;
  totals.Bytes += bytes;
  UpdateSessionCps();
}

void SessionWindow::UpdateSessionCps() {
  if (session_milliseconds_ == 0) return;
  session_cps_ = LineRatePerSecond(sent_.Bytes + received_.Bytes, session_milliseconds_, line_rate_);
  dirty_.Set(Field::kSessionCps);
}

int64_t SessionWindow::SessionCps() {
  if (!ShowsSessionCps()) return 0;
  UpdateSessionCps();
  return session_cps_;
}

bool SessionWindow::IsMailSession() const {
  return mode_.Has(SessionWindowMode::kOutbound | SessionWindowMode::kInbound);
}

bool SessionWindow::ShowsSessionCps() const {
  return IsMailSession() && !mode_.Has(SessionWindowMode::kNoSessionTotals);
}

void SessionWindow::Draw() {
  if (dirty_.Has(Field::kLabels)) DrawLabels();
  DrawFileFields();
  DrawSessionFields();
  if (dirty_.Has(Field::kRemoteInfo)) DrawRemoteInfo();
  dirty_ = {};
}

void SessionWindow::DrawRemoteInfo() {
  constexpr size_t kMailerTextWidth = 30;
  const auto draw_row = [this](int row, std::string_view left, std::string_view right) {
    window_.WriteField(1, row, kRemoteTextWidth, left);
    window_.Write(kRemoteTextWidth + 1, row, PadLeft(right, kWidth - kRemoteTextWidth));
  };
  const NetAddress address = g_call.FirstAddress();
  draw_row(1, g_call.Remote.SystemName, address.Zone == 0 ? std::string() : AddressToText(address));
  draw_row(2, g_call.Remote.Location, TrimText(g_call.Remote.Phone));
  draw_row(3, g_call.Remote.Sysop, CutText(g_session.RemoteMailerText, kMailerTextWidth));
}

void SessionWindow::DrawLabels() {
  WriteLabel(window_, kProtocolPlace, "Protocol:");
  WriteLabel(window_, kSentPlace, "Files sent:");
  WriteLabel(window_, kSessionTimePlace, "Session:");
  if (ShowsSessionCps()) WriteLabel(window_, kSessionCpsPlace, "CPS:");
  WriteLabel(window_, kReceivedPlace, "Files rcvd:");
  WriteLabel(window_, kFileNamePlace, mode_.Has(SessionWindowMode::kTransmit) ? "Send File:" : "Recv File:");
  WriteLabel(window_, kFileDatePlace, "Date:");
  WriteLabel(window_, kFileSizePlace, "Size:");
  WriteLabel(window_, kRemainingPlace, "Remaining:");
  WriteLabel(window_, kFileCpsPlace, "CPS:");
  WriteLabel(window_, kFilePosPlace, "Pos:");
  window_.ClearRow(kBarRow);
}

void SessionWindow::DrawFileFields() {
  if (dirty_.Has(Field::kFileName)) WriteValue(window_, kFileNamePlace, file_.Name);
  if (dirty_.Has(Field::kFileDate)) WriteValue(window_, kFileDatePlace, DateTimeTextOf(file_.Date));
  if (dirty_.Has(Field::kFileSize)) WriteValue(window_, kFileSizePlace, NumberOrNothing(file_.Size));
  if (dirty_.Has(Field::kRemaining)) WriteValue(window_, kRemainingPlace, RemainingText(file_.RemainingSeconds));
  if (dirty_.Has(Field::kProgressBar)) window_.WriteField(1, kBarRow, kWidth, ProgressBar());
  if (dirty_.Has(Field::kFilePos)) WriteValue(window_, kFilePosPlace, PositionText());
  if (dirty_.Has(Field::kFileCps)) WriteValue(window_, kFileCpsPlace, NumberOrNothing(file_.Cps));
}

void SessionWindow::DrawSessionFields() {
  if (dirty_.Has(Field::kSessionTime)) {
    WriteValue(window_, kSessionTimePlace, FormatDuration(session_milliseconds_ / kMsPerSecond));
  }
  if (dirty_.Has(Field::kSessionCps) && ShowsSessionCps()) {
    WriteValue(window_, kSessionCpsPlace, session_cps_ == 0 ? "n/a" : std::to_string(session_cps_));
  }
  if (dirty_.Has(Field::kProtocol)) WriteValue(window_, kProtocolPlace, ProtocolText());
  if (dirty_.Has(Field::kTotals)) {
    WriteValue(window_, kSentPlace, TotalsText(sent_.Files, sent_.Bytes));
    WriteValue(window_, kReceivedPlace, TotalsText(received_.Files, received_.Bytes));
  }
}

// A dark cell stays at the furthest point reached, so that a restart within the file shows.
std::string SessionWindow::ProgressBar() {
  if (file_.Size == 0) return {};
  if (file_.Position <= 0) return CharString(glyph::kMediumShade, kWidth);
  const int64_t bytes_per_cell = std::max<int64_t>(file_.Size / kWidth, 1);
  const auto cells = static_cast<int>(std::min<int64_t>(file_.Position / bytes_per_cell, kWidth));
  file_.BarHighMark = std::max(file_.BarHighMark, cells);
  std::string bar = PadRight(CharString(glyph::kFullBlock, cells), kWidth, glyph::kMediumShade);
  if (file_.BarHighMark > 0) bar[static_cast<size_t>(file_.BarHighMark - 1)] = glyph::kDarkShade;
  return bar;
}

std::string SessionWindow::PositionText() const {
  if (file_.Position == 0) return {};
  return std::to_string(file_.Position) + (file_.BlockSize ? " (" + std::to_string(*file_.BlockSize) + ')' : "");
}

std::string SessionWindow::ProtocolText() const {
  std::string text(IsMailSession() ? SessionTypeName(g_session.Type) : "");
  if (protocol_ != TransferProtocolLetter::kNone) text += ' ' + std::string(ProtocolName(protocol_));
  if (IsMailSession() && secure_) text += " (Secure)";
  return TrimText(text);
}

void OpenSessionWindow(std::string_view title, Flags<SessionWindowMode> mode) {
  if (!g_session_window) g_session_window = std::make_unique<SessionWindow>(title, mode);
  g_session_window->Reset();
  g_session_window->Draw();
}

void CloseSessionWindow() { g_session_window.reset(); }

bool SessionWindowOpen() { return g_session_window != nullptr; }

SessionWindow& TheSessionWindow() {
  assert(SessionWindowOpen());
  return *g_session_window;
}

void RefreshSessionElapsed() {
  if (!SessionWindowOpen() || !ElapsedRefreshDue()) return;
  g_session_window->SetSessionTime(ElapsedMilliseconds());
  g_session_window->Draw();
}

}  // namespace qx
