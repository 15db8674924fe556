#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qx {

// The escape sequence that is being received.
class EscapeSequence {
 public:
  static constexpr size_t kMaxParameters = 255;

  // What has followed the ESC so far.
  enum class Introducer : uint8_t { kNone, kBracket, kHash };

  void Open();
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }

  void Introduce(Introducer introducer) { introducer_ = introducer; }
  Introducer IntroducedBy() const { return introducer_; }

  // Takes a digit or a separator, for at most `limit` parameters, and passes over blanks and the private-mode
  // characters. False for a character that has no place in a sequence.
  bool Collect(char c, size_t limit);

  // There is always a first one; one without digits is 0. Too large a number wraps around.
  std::span<const uint32_t> Parameters() const { return {parameters_.data(), count_}; }

  // A parameter, counted from 1; 0 when it was not given. Wide enough to be added to a coordinate.
  int64_t Parameter(size_t number) const { return number <= count_ ? parameters_[number - 1] : 0; }

  // The first parameter as a number of steps: at least 1.
  int64_t Count() const { return Parameter(1) == 0 ? 1 : Parameter(1); }

 private:
  bool open_ = false;
  Introducer introducer_ = Introducer::kNone;
  size_t count_ = 1;
  std::array<uint32_t, kMaxParameters> parameters_{};
};

}  // namespace qx
