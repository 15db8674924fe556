// QXDYNCFG.DAT: settings that the mailer itself changes, as typed records behind a header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/kes_file.h"
#include "foundation/process/shell_helper.h"
#include "foundation/text/bytes.h"

namespace qx {

enum class DynamicConfigKind : uint16_t { kWindowPosition = 1000 };

struct DynamicConfigRecord {
  DynamicConfigKind Kind{};
  std::optional<uint8_t> Index;  // the task, for a record that each task has for itself
  Bytes Data;
  int64_t Offset = 0;  // where it lies in the file; 0 for a record that is not there yet
};

// Failures leave their reason in LastKesError.
class DynamicConfigFile {
 public:
  // Opens the file in `directory`, creating it when it is missing. A wrong header fails with kInvalidFormat.
  [[nodiscard]] bool Open(std::string_view directory);

  // The first such record that is complete. Without one, LastKesError is kNoMoreFiles unless the file failed.
  std::optional<DynamicConfigRecord> FindRecord(DynamicConfigKind kind, std::optional<uint8_t> index);

  // Appends the record, or replaces the one at its offset, which must be as long.
  [[nodiscard]] bool WriteRecord(const DynamicConfigRecord& record);

 private:
  bool OpenOrCreate(const std::string& name);

  KesFile file_;
};

// This task's window position, in the system directory's file.
std::optional<SessionWindowPos> LoadWindowPosition();
bool StoreWindowPosition(const SessionWindowPos& position);

}  // namespace qx
