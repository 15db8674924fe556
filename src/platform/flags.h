#pragma once

#include <type_traits>

namespace qx {

// A set of the bits that the enumeration E names. Bits without a name survive, so a stored word keeps them.
template <typename E>
class Flags {
 public:
  using Bits = std::underlying_type_t<E>;

  constexpr Flags() = default;
  constexpr Flags(E flag) : bits_(static_cast<Bits>(flag)) {}  // NOLINT(google-explicit-constructor)

  static constexpr Flags FromBits(Bits bits) { return static_cast<E>(bits); }
  constexpr Bits bits() const { return bits_; }

  // True when at least one of `flags` is set.
  constexpr bool Has(Flags flags) const { return (bits_ & flags.bits_) != 0; }
  constexpr bool HasAll(Flags flags) const { return (bits_ & flags.bits_) == flags.bits_; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr Flags Without(Flags flags) const { return FromBits(bits_ & ~flags.bits_); }

  constexpr void Set(Flags flags, bool on = true) { *this = on ? *this | flags : Without(flags); }
  constexpr void Clear(Flags flags) { Set(flags, false); }
  constexpr void Toggle(Flags flags) { bits_ ^= flags.bits_; }

  constexpr Flags& operator|=(Flags flags) { return *this = *this | flags; }
  friend constexpr Flags operator|(Flags a, Flags b) { return FromBits(a.bits_ | b.bits_); }
  friend constexpr Flags operator&(Flags a, Flags b) { return FromBits(a.bits_ & b.bits_); }
  friend constexpr bool operator==(Flags, Flags) = default;

 private:
  Bits bits_ = 0;
};

}  // namespace qx

// Lets two enumerators of E be joined with "|". Stands behind the enumeration, at namespace scope.
#define QX_FLAGS(E)                                                                                               \
  [[maybe_unused]] constexpr ::qx::Flags<E> operator|(E a, E b) { return ::qx::Flags<E>(a) | ::qx::Flags<E>(b); } \
  static_assert(std::is_enum_v<E>)
