#include "session/handshake/yoohoo_hello.h"

#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr uint16_t kSignal = 'o';
constexpr uint16_t kHelloVersion = 1;
constexpr uint16_t kStampRevision = 1;

constexpr size_t kProductOffset = 4;
constexpr size_t kCapabilitiesOffset = 114;

constexpr size_t kNameSize = 60;
constexpr size_t kSysopSize = 20;
constexpr size_t kPasswordSize = 8;
constexpr size_t kMaxDomainLength = 28;

std::string CleanText(std::string_view text) { return TrimText(RemoveChars(text, kControlChars)); }

}  // namespace

Bytes YooHooHello::Encode() const {
  const std::string domain = CutText(Domain, kMaxDomainLength);
  std::string name = CutText(SystemName, kNameSize - 2 - domain.size());
  if (!domain.empty()) name += '\0' + domain;

  ByteWriter out(kSize);
  out.U16(kSignal);
  out.U16(kHelloVersion);
  out.U16(ProductCode);
  out.U16(MajorVersion);
  out.U16(MinorVersion);
  out.Padded(name, kNameSize);
  out.Asciiz(Sysop, kSysopSize);
  Address.Encode(out);
  out.Padded(Password, kPasswordSize);
  // The first reserved area carries the version once more.
  out.U16(kStampRevision);
  out.U8(static_cast<uint8_t>(MinorVersion));
  out.U8(static_cast<uint8_t>(MajorVersion));
  out.At(kCapabilitiesOffset).U16(Capabilities.bits());
  return out.Take();
}

YooHooHello YooHooHello::Decode(ByteSpan bytes) {
  ByteReader in(bytes);
  YooHooHello hello;
  hello.ProductCode = in.At(kProductOffset).U16();
  hello.MajorVersion = in.U16();
  hello.MinorVersion = in.U16();
  const ByteSpan name_field = in.Raw(kNameSize);
  hello.Sysop = CleanText(CutText(in.Asciiz(kSysopSize), kSysopSize - 1));
  hello.Address = NetAddress::Decode(in);
  hello.Password = RemoveChars(in.Asciiz(kPasswordSize), kControlChars);
  hello.Capabilities = Flags<HelloCapability>::FromBits(in.At(kCapabilitiesOffset).U16());

  const std::string name = AsciizToStr(name_field);
  hello.SystemName = CleanText(name);
  if (hello.Capabilities.Has(HelloCapability::kDomain) && name.size() < name_field.size()) {
    hello.Domain = CleanText(CutText(AsciizToStr(name_field.subspan(name.size() + 1)), kMaxDomainLength));
  }
  return hello;
}

}  // namespace qx
