#pragma once

#include <optional>
#include <string>
#include <utility>

#include "session/handshake/emsi_sequence.h"

namespace qx {

// Picks what may be an EMSI sequence out of text that is being shown.
class EmsiWatch {
 public:
  // The twelve characters behind an asterisk, when `c` is the last of them.
  std::optional<std::string> Add(char c) {
    if (c == '*') {
      collected_ = "";
      return std::nullopt;
    }
    if (!collected_) return std::nullopt;
    *collected_ += WithoutParity(c);
    if (collected_->size() < kEmsiSequenceLength) return std::nullopt;
    return std::exchange(collected_, std::nullopt);
  }

 private:
  std::optional<std::string> collected_;
};

}  // namespace qx
