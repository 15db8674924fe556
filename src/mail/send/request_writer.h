// This system's own file requests, collected in one list for the session.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/status/status_line.h"
#include "foundation/text/char_set.h"
#include "foundation/text/net_address.h"
#include "mail/send/request_list_file.h"

namespace qx {

enum class RequestForm {
  kText,  // Sent to the remote as a .REQ file: "name !password +time".
  kBark,  // Read back by the BARK requester: the RequestType byte, the name, a NUL and the password if any, and CR.
  kNone,  // The session has no way to make them: each is logged as not made, and nothing is written.
};

// Begins a password that is a word of its own behind its name in a request message's subject.
inline constexpr char kRequestPasswordMark = '!';

// One name of a request message's subject, with its password: "NAME !PASSWORD" or "NAME,PASSWORD".
struct SubjectRequest {
  std::string Name;
  std::optional<std::string> Password;
  bool PasswordAfterComma = false;
};

// The names of a request message's subject, in their order.
std::vector<SubjectRequest> SplitRequestSubject(std::string_view subject,
                                                const CharSet& delimiters = kBlankAndControls);

enum class RequestType : char {
  kPlain = 1,
  kUpdate = 2,  // The name is a local path or mask; only files newer than its newest match are wanted.
};

// The list is created, named after the remote address and put on the send list with the first request. A failure is
// reported in `mode` and deletes the list.
class RequestWriter {
 public:
  RequestWriter(RequestForm form, StatusMode mode) : form_(form), mode_(mode) {}

  // The names in a message's subject, each with an optional password.
  [[nodiscard]] bool WriteSubject(const NetAddress& remote, std::string_view subject, RequestType type);

  // The request of a static-queue entry. A name with a directory is an update request.
  [[nodiscard]] bool WriteQueued(const NetAddress& remote, std::string_view name, std::string_view password);

  bool MakesRequests() const { return form_ != RequestForm::kNone; }

 private:
  bool OpenList(const NetAddress& remote);
  bool Write(std::string_view name, std::optional<std::string_view> password, RequestType type);
  bool Abandon(const std::string& error_line);

  RequestForm form_;
  StatusMode mode_;
  std::optional<RequestListFile> list_;
};

// The last-write time of the newest local file that matches; when there is none, the log says so.
std::optional<UnixTime> NewestLocalTime(std::string_view mask, const std::string& name_in_log);

}  // namespace qx
