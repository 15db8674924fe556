#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "line/nodelist/data_file.h"
#include "line/nodelist/index_file.h"
#include "line/nodelist/nodelist_files.h"
#include "line/nodelist/phone_cost.h"
#include "nodelist_manager/compile/compile_run.h"
#include "nodelist_manager/compile/staged_files.h"

namespace qx {

// Builds the new PHONE.QXA and PHONE.QXX as staged files. Failures are reported and abort the run.
class PhoneTableWriter {
 public:
  explicit PhoneTableWriter(CompileRun& run) : run_(run) {}

  // Refuses while a mailer has the old table open.
  [[nodiscard]] bool CreatePhoneDatabase(StagedFiles& staged);
  [[nodiscard]] bool Finish();

  // The defaults, kDomesticKey and kInternationalKey, cost nothing and add nothing until they are told otherwise.
  void SetDefaultTranslation(std::string_view key, std::string_view translation);
  void SetDefaultCost(std::string_view key, uint16_t cost);

  // A prefix has no cost and no translation until it is given one.
  void SetTranslation(std::string_view prefix, std::string_view translation);
  void SetCost(std::string_view prefix, uint16_t cost);

 private:
  struct Entry {
    int32_t Number = 0;
    PhoneCostRecord Record;
  };
  Entry FindOrAdd(std::string_view key, const PhoneCostRecord& initial);

  CompileRun& run_;
  TaDataFile data_;
  TaIndexFile index_;
  std::string index_path_;
};

// The own country and the present time.
CompileInfo CurrentCompileInfo();

}  // namespace qx
