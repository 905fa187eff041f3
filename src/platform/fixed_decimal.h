// Fixed-decimal printing of doubles, as "%.Nlf" prints them here: the value
// is first taken to its shortest round-trip decimal form (the fewest
// significant digits that read back as the same double), and that form is
// rounded at the last printed decimal, half away from zero. So 2.675 with two
// decimals prints 2.68 and 0.125 prints 0.13, where rounding the binary value
// would give 2.67 and 0.12. Infinity prints "infinity", NaN "nan", each with a
// minus sign when the sign bit is set; a negative value that rounds to zero
// keeps its sign ("-0.000").
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

namespace tollvane {

// Room for the longest text: a sign, 310 integer digits (309 and a carry),
// the point and kMaxFixedDecimals decimals, with a few bytes to spare.
inline constexpr int kMaxFixedDecimals = 17;
inline constexpr std::size_t kFixedDecimalCapacity = 1 + 310 + 1 + kMaxFixedDecimals + 8;

// Writes `value` with `decimals` decimals (clamped to 0..kMaxFixedDecimals)
// into `out`, which holds kFixedDecimalCapacity bytes. Returns the length; the
// text is not NUL-terminated.
std::size_t formatFixedDecimal(double value, int decimals, char* out);

// Decimal digits of unsigned integers, which fixed-decimal printing and the
// formatter's integer conversions share.

// The two-digit texts "00" to "99", one after the other.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The number of decimal digits of `value`.
template <typename Unsigned>
std::size_t digitCount(Unsigned value) {
  std::size_t count = 1;
  for (; value >= 100; value /= 100) count += 2;
  return value >= 10 ? count + 1 : count;
}

// Writes the decimal digits of `value` backwards from `end`; returns the start.
// Two digits at a time halve the divisions.
template <typename Unsigned>
char* unsignedDigits(Unsigned value, char* end) {
  for (; value >= 100; value /= 100) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * (value % 100)], 2);
  }
  if (value >= 10) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * value], 2);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

}  // namespace tollvane
