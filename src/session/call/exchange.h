// The batches of an established session, from packing the mail to the last file. The session window must be open.
#pragma once

namespace qx {

enum class ExchangeResult {
  kDone,
  kFailed,
  kReceiveFailed,  // ours went out, but the remote's batch broke off
  kCannotPack,     // the mail for the remote could not be prepared; the program cannot go on
};

// After EMSI or YooHoo the caller sends, then receives.
ExchangeResult OriginateBatch();
ExchangeResult AnswerBatch();

// In FTS-1 the caller sends, then waits for the called system to offer mail.
ExchangeResult Fts1Pickup();
ExchangeResult AnswerFts1();

// Logs why a receive that the session waited for failed. Requests of ours that were out now wait for the next call.
void ReportReceiveFailed();

// Fills the session's part of the activity record with what is known of the remote.
void ReportRemoteActivity();

}  // namespace qx
