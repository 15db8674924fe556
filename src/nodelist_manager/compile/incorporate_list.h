#pragma once

#include <string>
#include <string_view>

#include "foundation/files/kes_file.h"
#include "nodelist_manager/compile/compile_run.h"
#include "nodelist_manager/compile/staged_files.h"

namespace qx {

// Joins the lists that the control file names into a staged QXNET.PVT or QXPOINT.PVT.
class ListCollector {
 public:
  ListCollector(CompileRun& run, StagedFiles& staged, std::string_view name)
      : run_(run), staged_(staged), name_(name) {}

  [[nodiscard]] bool Empty() const { return count_ == 0; }

  // Appends the separator and the file. The first list may be the joined file itself, which then stands as it is.
  // A failure is written to the console.
  [[nodiscard]] bool IncorporateList(const std::string& source, std::string_view separator);

 private:
  bool Append(const std::string& source, std::string_view separator);
  bool Copy(KesFile& from, KesFile& to) const;
  bool Failed(std::string_view path) const;

  CompileRun& run_;
  StagedFiles& staged_;
  std::string_view name_;
  int count_ = 0;
};

}  // namespace qx
