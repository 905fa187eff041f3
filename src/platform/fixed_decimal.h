// Fixed-decimal printing of doubles, as "%.Nlf" prints them here: the value
// is first taken to its shortest round-trip decimal form (the fewest
// significant digits that read back as the same double), and that form is
// rounded at the last printed decimal, half away from zero. So 2.675 with two
// decimals prints 2.68 and 0.125 prints 0.13, where rounding the binary value
// would give 2.67 and 0.12. Infinity prints "infinity", NaN "nan", each with a
// minus sign when the sign bit is set; a negative value that rounds to zero
// keeps its sign ("-0.000").
#pragma once

#include <cstddef>

namespace tollvane {

// Room for the longest text: a sign, 310 integer digits (309 and a carry),
// the point and kMaxFixedDecimals decimals, with a few bytes to spare.
inline constexpr int kMaxFixedDecimals = 17;
inline constexpr std::size_t kFixedDecimalCapacity = 1 + 310 + 1 + kMaxFixedDecimals + 8;

// Writes `value` with `decimals` decimals (clamped to 0..kMaxFixedDecimals)
// into `out`, which holds kFixedDecimalCapacity bytes. Returns the length; the
// text is not NUL-terminated.
std::size_t formatFixedDecimal(double value, int decimals, char* out);

// Room for the longest shortest plain decimal: a sign, "0.", the 323 zeros
// in front of the smallest subnormal's digits and 17 digits.
inline constexpr std::size_t kShortestDecimalCapacity = 1 + 2 + 323 + 17;

// Writes the shortest plain decimal, without exponent, that reads back as
// `value`, as std::to_chars with std::chars_format::fixed gives it (12.5,
// 0.0001, 100, -0; every digit of a large integer, 2^60 as
// 1152921504606846976), or "infinity" / "nan" with a minus sign when the sign
// bit is set, into `out`, which holds kShortestDecimalCapacity bytes. Returns
// the length; the text is not NUL-terminated.
std::size_t formatShortestDecimal(double value, char* out);

}  // namespace tollvane
