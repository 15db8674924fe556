/*
 * Finds the cost of a phone number and, on request, rewrites it for dialing, using the phone index
 * and its data records. A PhoneSearch lives for one lookup: Run tries ever shorter beginnings of
 * the number, TryPrefix takes a cost and a translation from each record found, and TakeDefault
 * fills in what is still lacking. The default costs are remembered in g_nodelist_database until it
 * is closed.
 */
#include "line/nodelist/phone_cost.h"

#include <optional>

#include "foundation/process/program.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "line/nodelist/nodelist_database.h"
#include "startup/config/system_setup.h"

namespace qx {
namespace {

constexpr size_t kMaxTranslation = 40;

// The nodelist manager shows and exports numbers as they are written.
std::string ExpandPhoneMacros(std::string_view phone) {
  return g_program.IsMailer() ? ExpandMacros(phone) : std::string(phone);
}

std::optional<PhoneCostRecord> FindPhoneRecord(std::string_view key) {
  const std::optional<TaEntry> entry = g_nodelist_database.PhoneIndex.TaFindKey(key);
  if (!entry) return std::nullopt;
  return g_nodelist_database.PhoneData.TaGetRec<PhoneCostRecord>(static_cast<int32_t>(entry->Reference()));
}

class PhoneSearch {
 public:
  PhoneSearch(std::string_view phone, TranslatePhone translate)
      : result_{ExpandPhoneMacros(phone)},
        listed_(CutText(result_.Phone, NodeRecord::kMaxPhone)),
        translate_(translate == TranslatePhone::kYes),
        may_translate_(translate_) {}

  PricedPhone Run();

 private:
  void TryPrefix(size_t length);
  void TakeDefault();
  void Translate(std::string_view translation, size_t matched);

  PricedPhone result_;
  // Prefixes are looked up in this copy, since result_.Phone changes once a translation is
  // applied.
  const std::string listed_;
  const bool translate_;
  // Starts as translate_ and turns false when a translation has been applied, so that shorter
  // prefixes supply only the cost.
  bool may_translate_;
  bool internet_ = false;
};

PricedPhone PhoneSearch::Run() {
  if (listed_.empty()) return result_;
  for (size_t length = listed_.size(); length > 0; --length) {
    TryPrefix(length);
    // An internet translation ends the search. The cost of the INTERNET record, if it has one,
    // replaces that of the prefix, and neither the defaults nor a second macro expansion apply.
    if (internet_) {
      const std::optional<PhoneCostRecord> record = FindPhoneRecord(kInternetKey);
      if (record && record->Cost != kUnknownCost) result_.Cost = record->Cost;
      return result_;
    }
    // A known cost is enough when no translation is wanted; otherwise the search goes on while the
    // number is unchanged.
    if (result_.Cost != kUnknownCost && (!translate_ || result_.Phone != listed_)) break;
  }
  if (may_translate_ || result_.Cost == kUnknownCost) TakeDefault();
  // Expanded once more, because a translation may have brought in macros of its own.
  result_.Phone = ExpandPhoneMacros(result_.Phone);
  return result_;
}

void PhoneSearch::TryPrefix(size_t length) {
  const std::optional<PhoneCostRecord> record = FindPhoneRecord(std::string_view(listed_).substr(0, length));
  if (!record) return;
  Translate(record->Translation, length);
  if (result_.Cost == kUnknownCost) result_.Cost = record->Cost;
}

void PhoneSearch::TakeDefault() {
  // The hyphen belongs to the test: with country code 1, "1-555" is domestic but "15-555" is not.
  const bool domestic = listed_.starts_with(std::to_string(g_system.CountryCode) + '-');
  uint16_t& remembered = domestic ? g_nodelist_database.DomesticCost : g_nodelist_database.InternationalCost;
  // A remembered cost saves the lookup, but the record is still needed while a translation is
  // wanted.
  if (may_translate_ || remembered == kUnknownCost) {
    const std::optional<PhoneCostRecord> record = FindPhoneRecord(domestic ? kDomesticKey : kInternationalKey);
    if (!record) return;
    Translate(record->Translation, 0);
    remembered = record->Cost;
  }
  if (result_.Cost == kUnknownCost) result_.Cost = remembered;
}

// Replaces the first `matched` characters and appends the suffix. With "9-/W" and 2 matched
// characters, "1-555-1234" becomes "9-555-1234W". The default records pass 0, so their replacement
// goes in front of the whole number.
void PhoneSearch::Translate(std::string_view translation, size_t matched) {
  if (!may_translate_ || translation == PhoneCostRecord::kNoTranslation) return;
  const size_t slash = translation.find('/');
  // Without a slash `slash` is npos, and the whole translation is the replacement.
  std::string_view replacement = translation.substr(0, slash);
  std::string_view suffix = slash == std::string_view::npos ? "" : translation.substr(slash + 1);
  if (suffix == "/") suffix = {};
  internet_ = StartsWithIgnoreCase(replacement, kInternetKey);
  if (internet_) replacement.remove_prefix(kInternetKey.size());

  std::string& phone = result_.Phone;
  phone.replace(0, matched, replacement);
  // In an older database a translation that changes nothing leaves the number to the shorter prefixes.
  const uint16_t revision = g_nodelist_database.Header.Revision;
  // With revision 0x0202, "1-/" on the prefix "1-" changes nothing, so may_translate_ stays true.
  // From 0x0203 on, the same record ends the translation.
  may_translate_ = revision >= NodelistIndexHeader::kOldestRevision &&
                   revision < NodelistIndexHeader::kCurrentRevision && phone == listed_ && suffix.empty();
  phone += suffix;

  // Without letters it is taken as a numeric address: "-5-6" becomes ".5.6" and then "5.6".
  if (internet_ && NoCharInSet(phone, kLetters)) {
    phone = ReplaceChar(phone, '-', '.');
    phone.erase(0, phone.find_first_not_of('.'));
  }
}

}  // namespace

Bytes PhoneCostRecord::Encode() const {
  ByteWriter out(kSize);
  // Decode passes over this first field.
  out.I32(0);
  out.Counted(Translation, kMaxTranslation);
  out.U16(Cost);
  return out.Take();
}

PhoneCostRecord PhoneCostRecord::Decode(ByteSpan bytes) {
  ByteReader in(bytes);
  in.I32();
  return {in.Counted(kMaxTranslation), in.U16()};
}

PricedPhone LookupPhoneCost(std::string_view phone, TranslatePhone translate) {
  return PhoneSearch(phone, translate).Run();
}

}  // namespace qx
