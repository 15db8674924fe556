#include "terminal/transfer/ascii_upload.h"

#include "foundation/dialogs/message_box.h"
#include "foundation/input/keyboard.h"
#include "foundation/text/ascii.h"
#include "foundation/time/deadline.h"
#include "terminal/state/confirmation.h"

namespace qx {
namespace {

constexpr size_t kBufferSize = 128;
constexpr int kMsPerHundredth = 10;

}  // namespace

void AsciiUpload::Start(const AsciiSettings& settings) {
  *this = {};
  settings_ = settings;
  if (!KesFileOpen(settings.FileName, kReadDenyNone, file_)) {
    ShowMessageBox(settings.FileName, LastKesError, MessageKind::kError);
  }
}

void AsciiUpload::Step(const Sender& send) {
  const char character = FillBuffer() ? static_cast<char>(buffer_[position_++]) : ascii::kSub;
  if (character == ascii::kSub) {
    KesFileCloseRead(file_);
    return;
  }
  if (character == ascii::kCr && settings_.AsciiExpand && line_empty_) SendAfterDelay(send, ' ');
  const bool dropped_lf = character == ascii::kLf && saw_cr_ && settings_.AsciiCrOnly;
  if (!dropped_lf && character != ascii::kNul) SendAfterDelay(send, character);
  saw_cr_ = character == ascii::kCr || dropped_lf;
  line_empty_ = character == ascii::kCr || character == ascii::kLf;
}

void AsciiUpload::ConfirmAbort() {
  FlushKeys();
  if (Confirm({.Message = "ASCII transmission in progress, abort?", .PreselectCancel = true})) KesFileCloseRead(file_);
}

bool AsciiUpload::FillBuffer() {
  if (position_ < buffer_.size()) return true;
  buffer_.resize(kBufferSize);
  const int64_t count = KesFileRead(file_, buffer_);
  if (count < 0) ShowMessageBox(settings_.FileName, LastKesError, MessageKind::kError);
  buffer_.resize(count < 0 ? 0 : static_cast<size_t>(count));
  position_ = 0;
  return !buffer_.empty();
}

void AsciiUpload::SendAfterDelay(const Sender& send, char character) const {
  const int delay_ms = settings_.DelayHundredths * kMsPerHundredth;
  if (delay_ms > 0) DelayMs(delay_ms < kMsPerTenth ? delay_ms : delay_ms - delay_ms % kMsPerTenth);
  send(character);
}

}  // namespace qx
