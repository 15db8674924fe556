// The names under which received files are stored.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

// `name` with kRequestFileExtension, when its first ".REQ" (in capitals) is its end.
std::string ApplyRequestFileExtension(const std::string& name);

// `name` with kTransferTempExtension, when its first ".PKT" (in any case) is its end.
std::string PktNameToTempExt(const std::string& name);

enum class ReceivedKind : uint8_t { kOther, kMailPacket, kMailBundle };
ReceivedKind ClassifyReceivedName(std::string_view name);

// The first of `path` and the names invented from it that `usable` accepts; none when the names come round again. A
// packet under the temporary extension gets hexadecimal names, anything else a counted extension.
std::optional<std::string> FindUsableName(std::string path, const std::function<bool(const std::string&)>& usable);

}  // namespace qx
