/*
 * Writes and parses the text block that announces a file. Encoding joins name, size and date;
 * decoding peels the fields in the same order off the front of one shrinking view.
 */
#include "transfer/zmodem/file_information.h"

#include <algorithm>
#include <charconv>

#include "foundation/text/ascii.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

// The length is given because the literal alone would end at its NUL and leave only the space in
// the set.
constexpr std::string_view kSeparators{" \0", 2};
// A regular file that its owner may read.
constexpr std::string_view kFileMode = "100400";

// Removes and returns the text up to the next separator, and removes the separators behind it.
std::string_view TakeField(std::string_view& text) {
  const std::string_view field = text.substr(0, text.find_first_of(kSeparators));
  // find_first_not_of gives npos when nothing follows, and std::min turns that into removing all
  // that is left.
  text.remove_prefix(std::min(text.find_first_not_of(kSeparators, field.size()), text.size()));
  return field;
}

int64_t ParseSize(std::string_view text) {
  int64_t size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  // The number must fill the field: "12x", an empty field and "-5" all give 0.
  return error == std::errc{} && end == text.data() + text.size() ? std::max<int64_t>(size, 0) : 0;
}

}  // namespace

std::string EncodeFileInformation(const AnnouncedFile& file) {
  return CutText(file.Name, kMaxTextLength) + ascii::kNul + std::to_string(file.Size) + ' ' +
         LongToOctal(static_cast<uint32_t>(file.Time)) + ' ' + std::string(kFileMode) + ascii::kNul;
}

AnnouncedFile DecodeFileInformation(std::span<const uint8_t> block) {
  std::string_view text = AsText(block);
  AnnouncedFile file;
  file.Name = CutText(TakeField(text), kMaxTextLength);
  file.Size = ParseSize(TakeField(text));
  file.Time = OctalToLong(TakeField(text)) & ~uint32_t{1};
  return file;
}

}  // namespace qx
