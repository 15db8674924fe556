// The sending half of an FTS-1 session.
#pragma once

namespace qx {

enum class Fts1Batch {
  kMail,
  kRequestedFiles,  // answers a BARK request: our own request list does not go first
};

// Sends the send list with the Xmodem family: one mail packet, the request list if the remote takes requests, all the
// rest, and what the static queue gained meanwhile. True when the batch was sent and ended.
bool SendFilesXmodemFamily(Fts1Batch batch);

}  // namespace qx
