#include "foundation/text/checksums.h"

#include <array>
#include <bit>

#include "foundation/text/numbers.h"

namespace qx {
namespace {

constexpr uint16_t kCrc16Polynomial = 0x1021;
constexpr uint32_t kCrc32Polynomial = 0xEDB88320;

constexpr auto kCrc16Table = [] {
  std::array<uint16_t, 256> table{};
  for (size_t i = 0; i < table.size(); ++i) {
    auto crc = static_cast<uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit) crc = (crc << 1) ^ ((crc & 0x8000) != 0 ? kCrc16Polynomial : 0);
    table[i] = crc;
  }
  return table;
}();

// Table n gives what a byte contributes when n more bytes follow it, so that transfers can take eight bytes a step.
constexpr size_t kCrc32Stride = 8;
constexpr auto kCrc32Tables = [] {
  std::array<std::array<uint32_t, 256>, kCrc32Stride> tables{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t crc = i;
    for (auto& table : tables) {
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) != 0 ? kCrc32Polynomial : 0);
      table[i] = crc;
    }
  }
  return tables;
}();

constexpr size_t kMd5BlockSize = 64;
constexpr size_t kMd5LengthSize = 8;
using Md5State = std::array<uint32_t, 4>;

constexpr std::array<uint32_t, 64> kMd5Sines = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391};

constexpr int kMd5Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

void Md5Transform(Md5State& state, ByteReader& block) {
  std::array<uint32_t, 16> words{};
  for (uint32_t& word : words) word = block.U32();

  auto [a, b, c, d] = state;
  for (size_t step = 0; step < kMd5Sines.size(); ++step) {
    const size_t round = step / 16;
    const uint32_t mixes[] = {(b & c) | (~b & d), (d & b) | (~d & c), b ^ c ^ d, c ^ (b | ~d)};
    const size_t picks[] = {step, 5 * step + 1, 3 * step + 5, 7 * step};
    const uint32_t sum = a + mixes[round] + kMd5Sines[step] + words[picks[round] % 16];
    a = d;
    d = c;
    c = b;
    b += std::rotl(sum, kMd5Shifts[round][step % 4]);
  }
  state = {state[0] + a, state[1] + b, state[2] + c, state[3] + d};
}

}  // namespace

uint16_t UpdateCrc16(uint16_t crc, ByteSpan data) {
  for (const uint8_t byte : data) crc = (crc << 8) ^ kCrc16Table[(crc >> 8) ^ byte];
  return crc;
}

uint32_t UpdateCrc32(uint32_t crc, ByteSpan data) {
  const auto& t = kCrc32Tables;
  for (; data.size() >= kCrc32Stride; data = data.subspan(kCrc32Stride)) {
    const uint8_t* p = data.data();
    crc = t[7][(crc ^ p[0]) & 0xFF] ^ t[6][(crc >> 8 ^ p[1]) & 0xFF] ^ t[5][(crc >> 16 ^ p[2]) & 0xFF] ^
          t[4][crc >> 24 ^ p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (const uint8_t byte : data) crc = (crc >> 8) ^ t[0][(crc ^ byte) & 0xFF];
  return crc;
}

std::string Md5HexDigest(ByteSpan data) {
  ByteWriter padded;
  padded.Raw(data);
  padded.U8(0x80);
  while (padded.Position() % kMd5BlockSize != kMd5BlockSize - kMd5LengthSize) padded.U8(0);
  const uint64_t bits = uint64_t{data.size()} * 8;
  padded.U32(static_cast<uint32_t>(bits));
  padded.U32(static_cast<uint32_t>(bits >> 32));

  Md5State state = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
  for (ByteReader blocks(padded.View()); blocks.Remaining() > 0;) Md5Transform(state, blocks);

  ByteWriter digest;
  for (const uint32_t word : state) digest.U32(word);
  std::string text;
  for (const uint8_t byte : digest.View()) text += ByteToHex(byte);
  return text;
}

}  // namespace qx
