#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qx {

// What an erase command covers, by its parameter. Other values erase nothing.
enum class EraseExtent : uint32_t { kToEnd = 0, kFromStart = 1, kAll = 2 };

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

  // Takes a digit or a separator, for at most `limit` parameters, and passes over blanks and some letters and
  // signs. False for a character that has no place in a sequence.
  bool Collect(char c, size_t limit);

  // There is always a first one; one without digits is 0. Too large a number wraps around.
  std::span<const uint32_t> Parameters() const { return {parameters_.data(), count_}; }

  // A parameter, counted from 1; 0 when it was not given. Wide enough to be added to a coordinate.
  int64_t Parameter(size_t number) const { return number <= count_ ? parameters_[number - 1] : 0; }

  // The first parameter as a number of steps: at least 1.
  int64_t Count() const { return Parameter(1) == 0 ? 1 : Parameter(1); }

  // The parameter counts only when it is the only one.
  EraseExtent Extent() const { return count_ == 1 ? static_cast<EraseExtent>(parameters_[0]) : EraseExtent::kToEnd; }

 private:
  bool open_ = false;
  Introducer introducer_ = Introducer::kNone;
  size_t count_ = 1;
  std::array<uint32_t, kMaxParameters> parameters_{};
};

}  // namespace qx
