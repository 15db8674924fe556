#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/kes_error.h"

namespace qx {

// The errors of the keyed files ("Table Access") under the nodelist database.
enum class TaError : int32_t {
  kNone = 0,
  kFileError = 0xFFFF,  // LastKesError says which.
  kRecordTooLarge = 1000,
  kRecordTooSmall = 1001,
  kKeyTooLong = 1002,
  kRecordSizeDiffers = 1003,
  kPageSizeDiffers = 1004,
  kIncompatibleFormat = 1006,
};

// Appends a report to TABLEACC.ERR in the system directory and ends the program. The file name may be empty.
[[noreturn]] void TaFatalError(TaError error, std::string_view file_name, int32_t record);

}  // namespace qx
