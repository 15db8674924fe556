// Texts in handshakes travel in ISO 8859-1. Characters without a counterpart become look-alikes.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// Selects the tables of code page 437, 850, 860, 861, 863 or 865; any other is refused and changes nothing.
bool SelectLatin1Tables(int code_page);

enum class Latin1Direction { kToLatin1, kFromLatin1 };

// The text stays as it is until tables are selected.
[[nodiscard]] std::string TranslateLatin1(Latin1Direction direction, std::string_view text);

}  // namespace qx
