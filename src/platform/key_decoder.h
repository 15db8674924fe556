#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace qx {

// Turns what a terminal sends into keys: xterm and Linux-console sequences, Esc in front of a key as Alt, UTF-8
// characters, and SGR mouse reports.
class KeyDecoder {
 public:
  // Appends the keys that `bytes` complete. The start of a sequence is kept for the next call.
  void Feed(std::string_view bytes, std::deque<KeyEvent>& keys);

  bool Incomplete() const { return !pending_.empty(); }

  // No more came: a waiting Esc was the Esc key.
  void Expire(std::deque<KeyEvent>& keys);

 private:
  std::string pending_;
};

}  // namespace qx
