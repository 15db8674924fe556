// The batches of an established session, from packing the mail to the last file. The session window must be open.
#pragma once

namespace qx {

enum class ExchangeResult {
  kDone,
  kFailed,
  kCannotPack,  // the mail for the remote could not be prepared; the program cannot go on
};

// After EMSI or YooHoo the caller sends, then receives. Its result is that of the send.
ExchangeResult OriginateBatch();
ExchangeResult AnswerBatch();

// In FTS-1 the caller sends, then waits for the called system to offer mail. Its result is that of the send.
ExchangeResult Fts1Pickup();
ExchangeResult AnswerFts1();

// Fills the session's part of the activity record with what is known of the remote.
void ReportRemoteActivity();

}  // namespace qx
