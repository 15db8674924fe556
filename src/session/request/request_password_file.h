#pragma once

#include <optional>
#include <vector>

#include "session/request/request_item.h"
#include "session/request/request_password_record.h"

namespace qx {

// The protection list REQUEST.QX. It is read at the first check; without the file nothing is protected.
class RequestPasswordFile {
 public:
  enum class Verdict { kAllowed, kRefused, kListUnreadable };

  // An entry applies when its name occurs anywhere in the alias name or the file's path, and the item must have the
  // password of every entry that applies. Logs why an item is not allowed.
  Verdict Check(const RequestItem& item);

 private:
  bool Load();

  std::optional<std::vector<RequestPasswordEntry>> entries_;  // only those that protect something
};

}  // namespace qx
