/*
 * Builds the address index and the user index of a compile. Add puts address keys into their index
 * at once, but collects user keys in a temporary file, which FinishIndexes reads, filters, sorts
 * and writes as the second index. The two are tied by replaced_: references displaced from the
 * address index are left out of the user index. BeginIndexes has to run before any Add.
 */
#include "nodelist_manager/compile/index_builder.h"

#include <algorithm>

#include "foundation/files/file_ops.h"
#include "foundation/text/strings.h"
#include "line/nodelist/nodelist_files.h"
#include "nodelist_manager/manager_state.h"

namespace qx {
namespace {

std::string UserTempFileName() { return NodelistPath("QXUSER.TMP"); }

// A counted key and its reference.
constexpr size_t kUserKeyEntrySize = 1 + UserKey::kSize + sizeof(uint32_t);

}  // namespace

// Removes the temporary file when a compile stops before the user index is built.
IndexBuilder::~IndexBuilder() { DeleteUserKeys(); }

bool IndexBuilder::BeginIndexes() {
  KillIndex(kUserIndexName);
  if (!KesFileCreate(UserTempFileName(), kUpdateDenyWrite, user_keys_)) return run_.FailOnFile(UserTempFileName());
  KillIndex(kAddressIndexName);
  addresses_.TaCreateIndex(staged_.Stage(kAddressIndexName), NodelistKey::kSize, TaDuplicates::kRefused);
  users_.TaCreateIndex(staged_.Stage(kUserIndexName), UserKey::kSize, TaDuplicates::kAllowed);
  addresses_.TaLeaveSyncToCaller();
  users_.TaLeaveSyncToCaller();
  return true;
}

// Acts only under the verb that asks for it; a failed deletion is reported but does not stop the
// compile.
void IndexBuilder::KillIndex(std::string_view name) const {
  const std::string path = NodelistPath(name);
  if (g_manager.KillIndexVerb && !KesDeleteFile(path)) run_.Report("? " + FileErrorText(path));
}

void IndexBuilder::Add(const NodelistKey& key, std::string_view sysop, NodeDataRef reference) {
  AddAddressKey(key, reference);
  // A name of nothing but blanks and underscores gets no user key, so such a system is found by
  // address only.
  if (!AllCharsInSet(sysop, " _")) AddUserKey(MakeUserKey(sysop, key), reference);
}

void IndexBuilder::AddAddressKey(const NodelistKey& key, NodeDataRef reference) {
  const std::string bytes = key.Encode();
  const std::string_view address = std::string_view(bytes).substr(0, NetAddress::kSize);
  TaSearchPath path;
  const std::optional<TaEntry> earlier = addresses_.TaSearchKey(path, address);
  // The search may return a neighbouring key, so the address part is compared again. Whole keys
  // can differ behind the same address, which the refusal of duplicates would not catch; here the
  // later entry wins.
  if (earlier && earlier->Key().starts_with(address)) {
    addresses_.TaDeleteKey(earlier->Key(), earlier->Reference());
    replaced_.insert(earlier->Reference());
  }
  if (!addresses_.TaAddKey(bytes, reference.Pack())) run_.FailOnFullIndex(staged_.NewestPath(kAddressIndexName));
}

void IndexBuilder::AddUserKey(const UserKey& key, NodeDataRef reference) {
  ByteWriter entry(kUserKeyEntrySize);
  entry.Counted(key.Encode(), UserKey::kSize);
  // Every entry must take exactly kUserKeyEntrySize bytes, because ReadUserKeys gets their number
  // by dividing the file size by it.
  entry.U32(reference.Pack());
  if (!user_key_buffer_.Write(entry.View())) run_.FailOnFile(UserTempFileName());
}

bool IndexBuilder::FinishIndexes() {
  addresses_.TaCloseIndex();
  return BuildUserIndex();
}

bool IndexBuilder::BuildUserIndex() {
  run_.Write("+ Reading userlist.. ");
  std::optional<std::vector<TaEntry>> entries = ReadUserKeys();
  if (!entries) {
    // Saved first, since writing to the console could change the last error.
    const KesErrorCode error = LastKesError;
    run_.WriteLine("\n");
    return run_.FailOnFile(UserTempFileName(), error);
  }
  DeleteUserKeys();
  // The sysop of a replaced entry must not lead a search by name to the system that replaced it.
  std::erase_if(*entries, [this](const TaEntry& entry) { return replaced_.contains(entry.Reference()); });

  run_.Write("Sorting.. ");
  std::ranges::sort(*entries, {}, &TaEntry::Key);

  run_.Write("Writing.. ");
  const auto add = [this](const TaEntry& entry) { return users_.TaAddKey(entry.Key(), entry.Reference()); };
  if (!std::ranges::all_of(*entries, add)) {
    run_.WriteLine("Failed!");
    return run_.FailOnFullIndex(staged_.NewestPath(kUserIndexName));
  }
  users_.TaCloseIndex();
  run_.WriteLine("Done.\n");
  return true;
}

std::optional<std::vector<TaEntry>> IndexBuilder::ReadUserKeys() {
  // Without the flush the size would miss entries still in the buffer. A failed flush is treated
  // like a failed size query.
  const int64_t size = user_key_buffer_.Flush() ? KesFileSize(user_keys_) : -1;
  if (size < 0) return std::nullopt;
  Bytes bytes(static_cast<size_t>(size));
  if (!KesFileReadAt(user_keys_, 0, bytes)) return std::nullopt;

  std::vector<TaEntry> entries(bytes.size() / kUserKeyEntrySize);
  ByteReader in(bytes);
  // Braces evaluate from left to right, so the key is read before its reference, as they were
  // written.
  for (TaEntry& entry : entries) entry = {in.Counted(UserKey::kSize), in.U32()};
  return entries;
}

void IndexBuilder::DeleteUserKeys() {
  // Makes a second call harmless: the destructor comes here again after BuildUserIndex has removed
  // the file.
  if (!user_keys_.IsOpen()) return;
  KesFileAbandon(user_keys_);
  KesDeleteFile(UserTempFileName());
}

}  // namespace qx
