#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "session/request/failure_report.h"
#include "session/request/request_item.h"
#include "session/request/request_password_file.h"

namespace qx {

// Decides what the remote may have in one session, and reports to it what it may not.
class RequestGate {
 public:
  // The report of refusals goes on the send list while the line is kept alive.
  explicit RequestGate(KeepAlive& keep_alive) : report_(keep_alive) {}

  // Whether the item passes the protection list, the time window and the session's limits.
  bool CheckRequest(const RequestItem& item);

  // Counts what was queued against the limits.
  void AddSentTotals(int files, int64_t bytes);

  void AddFailureByName(RefusalReason reason, std::string_view name);

  // No further refusal of this request file is reported.
  void SuppressReport() { report_.Suppress(); }
  // Ends the report of this request file.
  void FinishReport();

  // The limit on the number of files has refused a single one.
  bool LimitReached() const { return limit_reached_; }

  // A file of the mailer's own could not be read or written, so the session cannot go on. The log says which.
  bool Fatal() const { return fatal_; }

 private:
  std::optional<RefusalReason> ExceededLimit(const RequestItem& item) const;

  RequestPasswordFile passwords_;
  FailureReport report_;
  int files_sent_ = 0;
  int64_t bytes_sent_ = 0;
  bool limit_reached_ = false;
  bool fatal_ = false;
};

}  // namespace qx
