// Names that the mailer gives to files of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// In place of ".REQ", so that the request files of this task never meet those of another.
inline constexpr std::string_view kRequestFileExtension = ".^00";

// In place of ".PKT", so that no mail processor takes a received packet before the unpacker has seen it.
inline constexpr std::string_view kTransferTempExtension = ".$00";

// The next value of a counter that starts from the time of day.
uint32_t NextNameCounter();

// `directory`, a separator and `number` as eight hexadecimal digits; number 0 takes NextNameCounter. The disk is not
// looked at.
std::string MakeHexFileName(std::string_view directory, uint32_t number = 0);

// Decodes the escapes of a queued file name: "~~" tilde, "~_" blank, "~}" slash, "~{" backslash, "~$" colon and "~'"
// comma. Before any other character the tilde is dropped.
std::string UnescapeTildeText(std::string_view text);

}  // namespace qx
