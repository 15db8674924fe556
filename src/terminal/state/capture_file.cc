#include "terminal/state/capture_file.h"

#include <string>
#include <utility>

#include "foundation/dialogs/box_support.h"
#include "foundation/dialogs/file_name_prompt.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/files/kes_file.h"
#include "terminal/state/confirmation.h"

namespace qx {
namespace {

constexpr size_t kBufferSize = 256;
constexpr int kPromptErrorTenths = 450;

struct Capture {
  std::string FileName = "SESSION.CAP";
  KesFile File;
  std::string Buffer;
};

Capture g_capture;

void EndWithError() {
  const KesErrorCode error = LastKesError;
  KesFileAbandon(g_capture.File);
  ShowMessageBox(g_capture.FileName, error, MessageKind::kError, /*timeout_tenths=*/0);
}

bool WriteBuffer() {
  const bool written = KesFileWriteAll(g_capture.File, g_capture.Buffer);
  g_capture.Buffer.clear();
  return written;
}

void StartCapture() {
  FileNamePrompt prompt(PromptFlag::kOutput | PromptFlag::kRefuseConsole, g_capture.FileName, "Capture");
  prompt.SetOpenMode(kWriteDenyWrite);
  prompt.SetErrorTimeout(kPromptErrorTenths);
  if (prompt.Run() && prompt.File().IsOpen()) {
    g_capture.FileName = prompt.Name();
    g_capture.File = std::move(prompt.File());
  }
}

}  // namespace

bool CaptureOpen() { return g_capture.File.IsOpen(); }

void CaptureChar(char character) {
  if (!CaptureOpen()) return;
  g_capture.Buffer += character;
  if (g_capture.Buffer.size() == kBufferSize && !WriteBuffer()) EndWithError();
}

void FlushCaptureFile() {
  if (!CaptureOpen()) return;
  if (!WriteBuffer() || !(KesFileIsDevice(g_capture.File) || KesFileFlush(g_capture.File))) EndWithError();
}

void CloseCaptureFile() {
  FlushCaptureFile();
  if (CaptureOpen() && !KesFileClose(g_capture.File)) EndWithError();
}

void RescueCapture() {
  if (CaptureOpen()) WriteBuffer();
}

void ToggleCaptureFile() {
  if (!CaptureOpen()) {
    StartCapture();
  } else if (Confirm({.Message = "Close capture file?", .Detail = FitToBox(g_capture.FileName)})) {
    CloseCaptureFile();
  }
}

}  // namespace qx
