#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/files/kes_file.h"
#include "foundation/files/write_buffer.h"
#include "line/nodelist/index_file.h"
#include "line/nodelist/nodelist_key.h"
#include "nodelist_manager/compile/compile_run.h"
#include "nodelist_manager/compile/staged_files.h"

namespace qx {

// Builds the new NODELIST.QXX and USERLIST.QXX as staged files. Failures are reported and abort the run.
class IndexBuilder {
 public:
  IndexBuilder(CompileRun& run, StagedFiles& staged) : run_(run), staged_(staged) {}
  IndexBuilder(const IndexBuilder&) = delete;
  IndexBuilder& operator=(const IndexBuilder&) = delete;
  ~IndexBuilder();

  [[nodiscard]] bool BeginIndexes();

  // The last key added for an address is the one that stays. An empty sysop gets no user key.
  void Add(const NodelistKey& key, std::string_view sysop, NodeDataRef reference);

  // Completes and closes both indexes.
  [[nodiscard]] bool FinishIndexes();

 private:
  void AddAddressKey(const NodelistKey& key, NodeDataRef reference);
  void AddUserKey(const UserKey& key, NodeDataRef reference);
  void KillIndex(std::string_view name) const;
  bool BuildUserIndex();
  std::optional<std::vector<TaEntry>> ReadUserKeys();
  void DeleteUserKeys();

  CompileRun& run_;
  StagedFiles& staged_;
  TaIndexFile addresses_;
  TaIndexFile users_;
  std::unordered_set<uint32_t> replaced_;  // the references of address keys that a later one replaced

  // User keys arrive in no useful order, so they are collected in QXUSER.TMP and added once they are sorted.
  static constexpr size_t kUserKeyBufferSize = 59392;
  KesFile user_keys_;
  WriteBuffer user_key_buffer_{user_keys_, kUserKeyBufferSize};
};

}  // namespace qx
