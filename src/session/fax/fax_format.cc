/*
 * Translates a fax modem's header line into a FaxFormat, and that into page endings and the .FAX
 * file header. Parsing relies on fixed places behind the "S" and falls back to defaults for
 * unusable fields.
 */
#include "session/fax/fax_format.h"

#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

using namespace std::string_view_literals;

// The places in the header line, counted from its "S".
constexpr size_t kRateAt = 1;
constexpr size_t kRateDigits = 4;
constexpr size_t kResolutionAt = 6;
constexpr size_t kCodingAt = 8;
constexpr size_t kWidthAt = 10;
constexpr size_t kLengthAt = 12;
constexpr size_t kStationAt = 15;

constexpr FaxWidth kWidths[] = {FaxFormat::kDefaultWidth, {2048, 255}, {2432, 303}};
constexpr FaxLength kLengths[] = {FaxLength::kA4, FaxLength::kB4, FaxLength::kUnlimited};

constexpr uint16_t kFileVersion = 2;
constexpr uint8_t kTwoDimensionalFlag = 2;

// The field has no room for the last digit of the two highest rates.
int RateOf(int field) {
  constexpr int kLowestRate = 2400;
  // Tested before the lower limit, which would otherwise turn 1200 into the default rate instead
  // of 12000.
  if (field == 1200 || field == 1440) return field * 10;
  return field < kLowestRate ? FaxFormat::kDefaultRate : field;
}

template <typename T, size_t N>
T ChoiceOf(const T (&choices)[N], size_t digit) {
  // A digit beyond the table selects its first entry, which is the default.
  return choices[digit < N ? digit : 0];
}

}  // namespace

FaxFormat FaxFormat::Parse(std::string_view line) {
  FaxFormat format;
  const size_t start = line.find('S');
  if (line.size() <= kStationAt || start == std::string_view::npos) return format;

  // The "S" may stand well inside the line, leaving less than a full header behind it. Padding to
  // 15 characters keeps the substr for the station from throwing.
  const std::string fields = PadRight(line.substr(start), kStationAt);
  const auto digit = [&](size_t at) { return static_cast<uint8_t>(TakeDigitsAt(fields, at, 1).value_or(0)); };
  format.Rate = RateOf(TakeDigitsAt(fields, kRateAt, kRateDigits).value_or(0));
  // In the file's flags the next bit means two-dimensional coding.
  format.Resolution = digit(kResolutionAt) == 0 ? 0 : 1;
  format.TwoDimensional = digit(kCodingAt) == 1;
  format.Width = ChoiceOf(kWidths, digit(kWidthAt));
  format.Length = ChoiceOf(kLengths, digit(kLengthAt));
  // In "S9600V1T0R0L0C0 555 1234" the station starts at place 15, and trimming leaves "555 1234".
  if (const std::string id = TrimText(fields.substr(kStationAt)); !id.empty()) format.StationId = id;
  return format;
}

std::string_view FaxFormat::EndOfPage() const {
  // The sv suffix keeps the NUL bytes; as a plain C string either sequence would be empty.
  return TwoDimensional ? "\x00\x18\x00\x03\x00\x06\x00\x0C\x80\x01\x30\x00"sv
                        : "\x00\x08\x80\x00\x08\x80\x00\x08\x80"sv;
}

Bytes FaxFormat::EncodeFileHeader(int pages) const {
  ByteWriter out(kFaxFileHeaderSize);
  // Six bytes here, the NUL included, and five 16-bit fields make up the 16 of kFaxFileHeaderSize.
  out.Text("ZyXEL\0"sv);
  out.U16(kFileVersion);
  out.U16(0);
  out.U16(Width.Pixels);
  out.U16(static_cast<uint8_t>(pages));
  out.U16(Resolution + (TwoDimensional ? kTwoDimensionalFlag : 0));
  return out.Take();
}

}  // namespace qx
