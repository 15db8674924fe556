#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nodelist_manager/compile/compile_run.h"

namespace qx {

// The database files that a compile builds under temporary names. The keys of an index are file offsets and record
// numbers, so old and new files must never be mixed: they are put in place together, or deleted with this object.
class StagedFiles {
 public:
  StagedFiles() = default;
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;
  ~StagedFiles();

  // The temporary path under which the caller builds the new version of a database file.
  std::string Stage(std::string_view name);
  [[nodiscard]] bool IsStaged(std::string_view name) const;
  // The path of the file's newest version: the temporary one when it is staged.
  [[nodiscard]] std::string NewestPath(std::string_view name) const;

  // Replaces the old files, which must be closed. Changes nothing while another program holds one of them.
  [[nodiscard]] bool Install(CompileRun& run);

 private:
  std::vector<std::string_view> names_;
};

// False, with LastKesError, when the file exists and this program could not write it now.
[[nodiscard]] bool IsReplaceable(const std::string& path);

}  // namespace qx
