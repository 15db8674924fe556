// The session passwords of the current remote.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/kes_file.h"
#include "session/handshake/password_record.h"

namespace qx {

struct PasswordVerdict {
  bool Secure = false;          // a password was set, presented and right
  Flags<PasswordFlag> Options;  // of all the remote's records together
};

// Holds one record of PASSWORD.QX for each entry of g_call.RemoteAkas. Load again whenever that list has changed.
class SecurityManager {
 public:
  // Also sets the session's TimeSourceRemote. Without the file nobody has a password; any other failure is logged.
  [[nodiscard]] bool LoadForRemote();

  // Of the remote's first address; empty when it has no record.
  std::string FirstPassword() const { return records_.empty() ? "" : records_.front().Password; }
  Flags<PasswordFlag> FirstOptions() const {
    return records_.empty() ? Flags<PasswordFlag>() : records_.front().Options;
  }

  // The first password that any of its addresses has.
  std::string GetPassword() const;

  // Checks what the remote presented for every protected address: g_call.Remote.Password or, under EMSI/MD5, its
  // `response` to our `challenge`. None, with the address logged, when it is wrong for one. A system that we called
  // may present no password; that passes, as not secure, for the addresses that share the password of the one dialled.
  std::optional<PasswordVerdict> CheckPasswords(std::string_view challenge = {}, std::string_view response = {}) const;

 private:
  bool ReadRecords(KesFile& file);

  std::vector<SessionPasswordRecord> records_;
};

// Exists from the start of a call to its end.
// Written by: session/handshake, session/loop.
inline std::optional<SecurityManager> g_security;

// Keeps one that exists.
void OpenSecurityManager();
void CloseSecurityManager();

}  // namespace qx
