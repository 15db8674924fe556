#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text/bytes.h"
#include "line/nodelist/node_record.h"

namespace qx {

// PHONE.QXX maps the beginnings of phone numbers, and these words, to records of PHONE.QXA.
inline constexpr size_t kPhoneKeyLength = 20;
inline constexpr std::string_view kDomesticKey = "DOM";
inline constexpr std::string_view kInternationalKey = "INTL";
inline constexpr std::string_view kInternetKey = "INTERNET";

// A record of PHONE.QXA.
struct PhoneCostRecord {
  static constexpr size_t kSize = 49;
  static constexpr std::string_view kNoTranslation = "=";

  // "replacement/suffix": the first part takes the place of the matched prefix, the second is appended.
  std::string Translation;
  uint16_t Cost = kUnknownCost;

  Bytes Encode() const;
  static PhoneCostRecord Decode(ByteSpan bytes);
};

struct PricedPhone {
  std::string Phone;
  uint16_t Cost = kUnknownCost;
};

enum class TranslatePhone : bool { kNo, kYes };

// Prices a number by the longest prefix that has a cost and, on request, rewrites it by the longest prefix that has a
// translation. The domestic or international default supplies what no prefix does.
PricedPhone LookupPhoneCost(std::string_view phone, TranslatePhone translate);

}  // namespace qx
