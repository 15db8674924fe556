// The files and aliases that the request server finds for a requested name.
#pragma once

#include <cstdint>
#include <string>

#include "platform/flags.h"

namespace qx {

enum class RequestItemFlag : uint32_t {
  kAlias = 0x1,
  kTargetMissing = 0x2,
  kService = 0x8,
};
QX_FLAGS(RequestItemFlag);

// What a request could be answered with: one file of a requestable directory, or an alias as a whole.
struct RequestItem {
  bool IsAlias() const { return Properties.Has(RequestItemFlag::kAlias); }

  std::string Name{};  // as requested
  std::string Path{};  // of the file; empty for an alias
  std::string Password{};
  int64_t Size = 0;
  int Count = 0;  // files and semaphores
  Flags<RequestItemFlag> Properties{};
};

}  // namespace qx
