/*
 * Turns the contents of an EMSI_DAT packet into text and back. Eight fields follow the leading
 * "EMSI" in a fixed order, and tagged extensions come after them. Encode and Decode must keep the
 * same order, since the leading fields carry no names, while extensions are recognised by tag and
 * unknown ones are passed over. An invalid time or time zone does not make decoding fail but
 * becomes a marker value.
 */
#include "session/handshake/emsi_data.h"

#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "platform/code_page.h"

namespace qx {
namespace {

constexpr EmsiText kTranslated = EmsiText::kTranslated;

void AppendExtension(EmsiWriter& out, std::string_view tag, std::string_view value) {
  out.OpenExtension(tag);
  out.AppendSubfield(value);
  out.CloseExtension();
}

void AppendIdent(EmsiWriter& out, const EmsiIdent& ident) {
  out.OpenExtension("IDENT");
  out.AppendSubfield(ident.SystemName, kTranslated);
  out.AppendSubfield(ident.Location, kTranslated);
  out.AppendSubfield(ident.Sysop, kTranslated);
  out.AppendSubfield(ident.Phone, kTranslated);
  out.AppendSubfield(ident.Speed);
  out.AppendSubfield(ident.NodelistFlags, kTranslated);
  out.CloseExtension();
}

EmsiIdent ReadIdent(EmsiReader& in) {
  // The parts have no names: their order is that of AppendIdent and of the struct, and the
  // indexing below needs six of them, however few the remote sent.
  std::vector<std::string> parts = in.ReadSubfields(6, kTranslated);
  for (std::string& part : parts) part = TrimText(part);
  return {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
}

std::string ReadValue(EmsiReader& in) { return TrimText(in.ReadSubfields(1).front()); }

bool IsTrxHexText(std::string_view text) { return text.size() == 8 && AllCharsInSet(text, CharSet::Range('0', 'F')); }

bool IsTzutcText(std::string_view text) {
  if (text.size() != 4 && text.size() != 5) return false;
  return AllCharsInSet(text.substr(text.starts_with('-') ? 1 : 0), kDigits);
}

// The value of an unknown extension is read as the next tag, and matches none.
void ReadExtension(EmsiReader& in, EmsiData& data) {
  const std::string tag = UpperCaseStr(TrimText(in.ReadField(kTranslated)));
  if (tag == "IDENT") {
    data.Ident = ReadIdent(in);
  } else if (tag == "EMD5") {
    data.Md5Challenge = ReadValue(in);
  } else if (tag == "TRX#") {
    const std::string value = ReadValue(in);
    // A value of the wrong length, such as "5F3A", gives 0, the same as a missing extension.
    data.Time = IsTrxHexText(value) ? HexToLong(value) : 0;
  } else if (tag == "TZUTC") {
    std::string value = ReadValue(in);
    if (value.starts_with('+')) value.erase(0, 1);
    data.TzUtc = IsTzutcText(value) ? value : "????";
  } else if (tag == "QXZRE") {
    data.ZmodemRealEscape = true;
  } else if (tag == "QXVPKREV") {
    data.SiblingProduct = true;
  }
}

}  // namespace

std::optional<std::string> EmsiData::Encode() const {
  EmsiWriter out;
  out.AppendField("EMSI");
  out.AppendList(Addresses, kTranslated);
  out.AppendField(Password, kTranslated);
  for (const std::string& field : {LinkCodes, CompatibilityCodes, ProductCode, ProductName, Version, MailerTag}) {
    out.AppendField(field);
  }
  if (Md5Challenge) AppendExtension(out, "EMD5", *Md5Challenge);
  if (Ident) AppendIdent(out, *Ident);
  AppendExtension(out, "TRX#", LongToHex(static_cast<uint32_t>(Time)));
  if (!TzUtc.empty()) AppendExtension(out, "TZUTC", TzUtc);
  if (ZmodemRealEscape) AppendExtension(out, "QXZRE", "");
  if (!out.Fits()) return std::nullopt;
  return out.Text();
}

EmsiData EmsiData::Decode(std::string_view text) {
  EmsiReader in(text);
  EmsiData data;
  // Steps over the leading "EMSI" without checking it, so that the next field is the address list.
  in.ReadField();
  data.Addresses = in.ReadList(kTranslated);
  // Leading blanks are kept, as they may be part of the password.
  data.Password = TrimRightText(in.ReadField(kTranslated));
  data.LinkCodes = UpperCaseStr(in.ReadField(kTranslated));
  data.CompatibilityCodes = UpperCaseStr(in.ReadField(kTranslated));
  data.ProductCode = TrimText(in.ReadField());
  data.ProductName = TrimText(in.ReadField(kTranslated));
  data.Version = TrimText(in.ReadField(kTranslated));
  data.MailerTag = TrimText(in.ReadField(kTranslated));
  while (!in.AtEnd()) ReadExtension(in, data);
  return data;
}

std::optional<NetAddress> ParseEmsiAddress(std::string_view word) {
  std::string text = TrimText(word);
  // '!' serves as the separator only when there is no '@'. A separator in first place cuts
  // nothing, since no address would remain.
  const size_t domain = text.find(Contains(text, '@') ? '@' : '!');
  if (domain != 0 && domain != std::string::npos) text.resize(domain);

  // The general reader takes no net 0, but the sysop should hear of a remote that presents one.
  const std::string with_net = ReplaceAll(text, ":0/", ":1/");
  std::optional<NetAddress> address = ParseAddress(with_net, 0);
  // "2:0/5" is parsed as "2:1/5", and then its net is set back to 0; "2:280/5" contains no ":0/"
  // and is parsed unchanged.
  if (address && with_net != text) address->Net = 0;
  return address;
}

}  // namespace qx
