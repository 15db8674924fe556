#include "session/request/bark_packet.h"

#include "foundation/text/ascii.h"
#include "foundation/text/checksums.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr size_t kMaxName = 13;
constexpr size_t kMaxPassword = 8;

}  // namespace

std::string EncodeBarkPacket(std::string_view name, UnixTime newer_than, std::string_view password) {
  std::string text = CutText(name, kMaxName) + ' ' + std::to_string(newer_than);
  if (!password.empty()) text += ' ' + CutText(password, kMaxPassword);
  ByteWriter out;
  out.U8(ascii::kAck);
  out.Text(text);
  out.U8(ascii::kEtx);
  out.U16(Crc16Of(AsBytes(text)));
  return std::string(AsText(out.View()));
}

FileRequest ParseBarkText(std::string_view text) {
  const std::string clean = RemoveChars(text, kControlChars);
  FileRequest request{.Name = UpperCaseStr(ExtractWordN(1, clean, " ")), .Password = ExtractWordN(3, clean, " ")};
  if (const std::optional<UnixTime> time = ParseUpdateTime(ExtractWordN(2, clean, " "))) {
    request.Update = UpdateCondition{.Time = *time};
  }
  return request;
}

}  // namespace qx
