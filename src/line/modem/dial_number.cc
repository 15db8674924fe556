/*
 * Splitting comes before preparing, because the configured prefixes are compared with the number
 * as written, before dashes go and digits shift.
 */
#include "line/modem/dial_number.h"

#include <span>

#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "line/nodelist/nodelist.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"

namespace qx {
namespace {

constexpr size_t kMaxSuffixLength = 64;

}  // namespace

DialParts SplitPhoneNumber(std::string_view phone, SplitSuffix split) {
  const std::span<const std::string> texts = g_mailer.Modem.DialTexts;
  DialParts parts{.DialPrefix = texts.front()};
  // The first entry goes before every number; the rest are alternatives, of which the first match
  // wins. A longer prefix must therefore stand before a shorter one that it begins with.
  for (const std::string& prefix : texts.subspan(1)) {
    if (prefix.empty() || !phone.starts_with(prefix)) continue;
    parts.MatchedPrefix = prefix;
    phone.remove_prefix(prefix.size());
    break;
  }
  const size_t slash = split == SplitSuffix::kYes ? phone.find('/') : std::string_view::npos;
  parts.Phone = phone.substr(0, slash);
  if (slash != std::string_view::npos) parts.Suffix = phone.substr(slash + 1, kMaxSuffixLength);
  return parts;
}

// Not to be applied twice, since digits would shift again: "1290" becomes "2301", then "3412".
std::string PrepareDialNumber(std::string_view phone) {
  std::string number = g_options.NoDash ? RemoveChar(phone, '-') : std::string(phone);
  if (g_nodelist.ShiftPhoneDigits) {
    for (char& c : number) {
      if (kDigits.Has(c)) c = c == '9' ? '0' : static_cast<char>(c + 1);
    }
  }
  return ReplaceChar(number, '|', ascii::kCr);
}

DialParts PrepareDialPhone(std::string_view phone) {
  DialParts parts = SplitPhoneNumber(phone, SplitSuffix::kYes);
  // The configured suffix follows the number's own, and is added before preparing so that it is
  // converted as well.
  parts.Suffix += g_mailer.Modem.DialSuffix;
  return PrepareDialParts(parts);
}

DialParts PrepareDialParts(DialParts parts) {
  for (std::string* part : {&parts.DialPrefix, &parts.MatchedPrefix, &parts.Phone, &parts.Suffix}) {
    *part = PrepareDialNumber(*part);
  }
  return parts;
}

}  // namespace qx
