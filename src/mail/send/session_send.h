// The sending half of an EMSI or YooHoo session.
#pragma once

namespace qx {

enum class SessionBatch {
  kMain,
  kRequestedFiles,  // Follows the serving of file requests.
};

// Sends what is unsent on the send list, then what the static queue gained meanwhile, and ends the batch. False when
// a transfer failed or the batch could not be ended.
bool SendSessionFiles(SessionBatch batch);

bool SendEmptyBatch();

}  // namespace qx
