#pragma once

// The file into which the terminal copies what it shows. A failed write ends the capture with an error box.

namespace qx {

bool CaptureOpen();

// Does nothing while no capture runs.
void CaptureChar(char character);

// Puts what is buffered on the disk.
void FlushCaptureFile();

void CloseCaptureFile();

// For a program that ends in the middle of terminal mode: writes what is buffered, and shows nothing.
void RescueCapture();

// The operator's command: asks whether to close a running capture, or else for a file to start one.
void ToggleCaptureFile();

}  // namespace qx
