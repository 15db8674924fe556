// The mail history as text: the lines of the viewer, and the report that it exports.
#pragma once

#include <string>
#include <vector>

#include "mail/history/mail_history.h"

namespace qx {

struct HistoryReport {
  std::string Title() const;
  // The heading and the lines are 78 characters wide. The bytes that went the way of the call come first.
  std::string Heading() const;
  std::string Line(const MailHistoryRecord& record) const;
  // The exact byte counts, the system's name and its location.
  std::string Detail(const MailHistoryRecord& record) const;
  // Title, heading, every line and the totals, each line ended by CR LF.
  std::string Text() const;

  CallDirection Direction = CallDirection::kInbound;
  std::vector<MailHistoryRecord> Records;  // oldest first; at least one
  bool Partial = false;                    // the file holds older ones too
};

}  // namespace qx
