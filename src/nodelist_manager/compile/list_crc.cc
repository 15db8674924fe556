/*
 * Checks a nodelist against the CRC in its own first line. The file is read in blocks: the first
 * line is gathered until its line feed turns up, the stated number is taken from it, and the bytes
 * after it go into the running CRC. A final ^Z is held back until it is known whether more data
 * follows.
 */
#include "nodelist_manager/compile/list_crc.h"

#include <cstdint>
#include <string>

#include "foundation/files/kes_file.h"
#include "foundation/text/ascii.h"
#include "foundation/text/checksums.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr size_t kBufferSize = 65536;
constexpr std::string_view kCrcMark = " : ";
constexpr size_t kMaxCrcDigits = 5;

// ";A Friday, March 5, 1993 -- Day number 064 : 12345"
std::optional<uint16_t> StatedCrc(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (!line.starts_with(';')) return std::nullopt;
  const std::string trimmed = TrimBlanks(line);
  // The last mark counts, so the text before it may contain the same characters.
  const size_t mark = trimmed.rfind(kCrcMark);
  if (mark == std::string::npos) return std::nullopt;
  const std::string_view digits = std::string_view(trimmed).substr(mark + kCrcMark.size());
  if (digits.empty() || digits.size() > kMaxCrcDigits || !AllCharsInSet(digits, "0123456789")) return std::nullopt;
  uint32_t value = 0;
  for (const char digit : digits) value = value * 10 + static_cast<uint32_t>(digit - '0');
  // Five digits can reach 99999: 65535 is accepted, 70000 is not.
  if (value > UINT16_MAX) return std::nullopt;
  return static_cast<uint16_t>(value);
}

}  // namespace

std::optional<ListCrc> CheckListCrc(std::string_view path) {
  KesFile file;
  if (!KesFileOpen(path, kReadDenyWrite, file)) return std::nullopt;
  std::string first_line;
  std::optional<ListCrc> crc;
  bool held_end_mark = false;  // the last byte read was ^Z, and is counted only when more follows
  Bytes buffer(kBufferSize);
  int64_t count = 0;
  while ((count = KesFileRead(file, buffer)) > 0) {
    std::string_view data = AsText(buffer).substr(0, static_cast<size_t>(count));
    if (!crc) {
      const size_t end = data.find('\n');
      first_line += data.substr(0, end);
      // The first line may run over the end of a block; the rest of it comes with the next one.
      if (end == std::string_view::npos) continue;
      const std::optional<uint16_t> stated = StatedCrc(first_line);
      if (!stated) return std::nullopt;
      crc = ListCrc{.Stated = *stated};
      data.remove_prefix(end + 1);
    }
    if (data.empty()) continue;
    // If one block ends with ^Z and the next begins with "AB", the ^Z was data after all and is
    // counted before "AB".
    if (held_end_mark) crc->Found = UpdateCrc16(crc->Found, AsBytes(std::string_view(&ascii::kSub, 1)));
    held_end_mark = data.ends_with(ascii::kSub);
    if (held_end_mark) data.remove_suffix(1);
    crc->Found = UpdateCrc16(crc->Found, AsBytes(data));
  }
  const bool read = count == 0 && KesFileClose(file);
  return read ? crc : std::nullopt;
}

}  // namespace qx
