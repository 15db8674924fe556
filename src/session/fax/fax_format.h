// What a fax modem says about a fax, and the header of the .FAX file that holds its T.4 data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text/bytes.h"

namespace qx {

inline constexpr size_t kFaxFileHeaderSize = 16;

enum class FaxLength : uint8_t { kA4, kB4, kUnlimited };

struct FaxWidth {
  uint16_t Pixels = 0;
  uint16_t Millimetres = 0;
};

struct FaxFormat {
  static constexpr int kDefaultRate = 9600;
  static constexpr FaxWidth kDefaultWidth{1728, 215};

  // Reads the modem's header line from behind its "/", such as "S9600V1T0R0L0C0 555 1234". Any bytes will do; what is
  // not there keeps its default.
  static FaxFormat Parse(std::string_view line);

  // The bytes with which each page ends.
  std::string_view EndOfPage() const;

  Bytes EncodeFileHeader(int pages) const;

  int Rate = kDefaultRate;
  uint8_t Resolution = 0;  // 0 normal, 1 fine (any other digit of the modem)
  bool TwoDimensional = false;
  FaxWidth Width = kDefaultWidth;
  FaxLength Length = FaxLength::kA4;
  std::string StationId = "Unknown number";
};

}  // namespace qx
