#pragma once

namespace qx {

// Asks for a system, lets the operator select files, and puts them into the static queue.
void TransmitFilesDialog();

}  // namespace qx
