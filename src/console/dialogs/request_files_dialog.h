#pragma once

namespace qx {

// Asks for a system, file names and passwords, and puts a request for each name into the static queue.
void RequestFilesDialog();

}  // namespace qx
