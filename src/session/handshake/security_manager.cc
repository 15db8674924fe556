/*
 * Looks up the current remote's addresses in the password file and judges the password that it
 * presented. LoadForRemote makes one entry per address, in the order of g_call.RemoteAkas, and
 * ReadRecords fills in those that the file knows. CheckPasswords then compares each entry that has
 * a password with the plain text or, under EMSI/MD5, with a digest computed from the same
 * challenge. It uses the entries as loaded, so loading must come first.
 */
#include "session/handshake/security_manager.h"

#include <algorithm>
#include <array>

#include "foundation/files/kes_error.h"
#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/text/strings.h"
#include "session/handshake/md5_challenge.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

constexpr size_t kRecordSize = SessionPasswordRecord::kSize;
constexpr size_t kRecordsPerBlock = 200;
constexpr int kOpenWaitTenths = 50;

bool IsActive(const SessionPasswordRecord& record) { return record.Options.Has(PasswordFlag::kActive); }

}  // namespace

bool SecurityManager::LoadForRemote() {
  records_.clear();
  for (const RemoteAka& aka : g_call.RemoteAkas) records_.push_back({.Address = aka.Address});

  const std::string name = SystemFile(kPasswordFileName);
  KesFile file;
  // A file that does not exist counts as loaded and leaves bare addresses, without password or
  // options.
  const bool loaded = OpenSharedFile(name, kReadDenyWrite, kOpenWaitTenths, file)
                          ? ReadRecords(file)
                          : LastKesError == KesErrorCode::kFileNotFound;
  if (!loaded) {
    LogWrite("? " + FileErrorText(name));
    return false;
  }
  g_session.TimeSourceRemote = std::ranges::any_of(
      records_, [](const SessionPasswordRecord& record) { return record.Options.Has(PasswordFlag::kTimeSource); });
  return true;
}

// Reads up to 200 records, 3600 bytes, at a time and stops early, at the end of a block, once
// every address has an active record.
bool SecurityManager::ReadRecords(KesFile& file) {
  std::array<uint8_t, kRecordsPerBlock * kRecordSize> block{};
  do {
    const int64_t count = KesFileRead(file, block);
    if (count == 0) break;
    // A count such as 100, five records and 10 bytes, ends inside a record, and the load fails.
    if (count < 0 || count % kRecordSize != 0) return false;
    for (ByteSpan rest = ByteSpan(block).first(count); !rest.empty(); rest = rest.subspan(kRecordSize)) {
      const SessionPasswordRecord record = SessionPasswordRecord::Decode(rest.first<kRecordSize>());
      const auto entry = std::ranges::find(records_, record.Address, &SessionPasswordRecord::Address);
      if (IsActive(record) && entry != records_.end()) *entry = record;
    }
  } while (!std::ranges::all_of(records_, IsActive));
  return true;
}

std::string SecurityManager::GetPassword() const {
  for (const SessionPasswordRecord& record : records_) {
    if (!record.Password.empty()) return record.Password;
  }
  return {};
}

std::optional<PasswordVerdict> SecurityManager::CheckPasswords(std::string_view challenge,
                                                               std::string_view response) const {
  const auto presented = [&](std::string_view password) {
    return g_session.Type == SessionType::kEmsiMd5 ? EqualsIgnoreCase(response, Md5Response(challenge, password))
                                                   : EqualsIgnoreCase(g_call.Remote.Password, password);
  };
  // Under EMSI/MD5 a remote can show that it has no password by a digest of the challenge and an
  // empty one, which presented("") recognizes.
  const bool gave_none = g_call.Remote.Password.empty() || presented("");

  PasswordVerdict verdict;
  // If we called and the remote presented no password, entries with SECRET, SECRET and OTHER pass
  // twice and fail at the third. Were the first entry without a password, SECRET would fail too.
  for (const SessionPasswordRecord& record : records_) {
    verdict.Options |= record.Options;
    if (record.Password.empty()) {
      if (!gave_none) LogWrite("# Unexpected password from " + AddressToText(record.Address));
    } else if (presented(record.Password)) {
      // One match is enough, but a mismatch further on still discards the verdict.
      verdict.Secure = true;
    } else if (!(g_call.WeCalled && presented("") && EqualsIgnoreCase(record.Password, FirstPassword()))) {
      // Dialling a number vouches for that system only, not for the other addresses that it claims.
      LogWrite("? Password error from " + AddressToText(record.Address));
      return std::nullopt;
    }
  }
  return verdict;
}

void OpenSecurityManager() {
  if (!g_security) g_security.emplace();
}

void CloseSecurityManager() { g_security.reset(); }

}  // namespace qx
