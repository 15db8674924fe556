// Giving a file another name in its directory without ever replacing a file that is there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

enum class NameCounter : uint8_t {
  kDecimal,  // NAME, NAME.001, NAME.002; FILE.TXT, FILE.TX1 ... FILE.TX9, FILE.T10; 999 wraps to 000
  kBundle,   // only the last character counts: MO0 ... MO9, MOA ... MOZ, MO0
};

// The next name to try when `path` is taken: its extension, made three characters long, counted up by one. The disk
// is not looked at, and the names come round again in the end.
std::string MakeUniqueName(std::string_view path, NameCounter counter = NameCounter::kDecimal);

struct MoveOptions {
  bool CopyAllowed = false;  // when the rename fails, copy the file with its date and delete the source
  bool MakeUnique = false;   // when the target exists, take the first free name of MakeUniqueName
  bool Private = false;      // a copy is for its owner's eyes only, as the file holds a password
};

struct MoveResult {
  explicit operator bool() const { return Moved; }

  bool Moved = false;
  bool TooManyNames = false;  // every invented name was taken
  std::string Target;         // where the file is now, or the last name tried
};

// Moves `source` to `target`, which must lie in the same directory (else kNotSameDevice). A failure leaves the source
// as it was and its reason in LastKesError.
[[nodiscard]] MoveResult MoveOrCopyFile(std::string_view source, std::string_view target, MoveOptions options);

}  // namespace qx
