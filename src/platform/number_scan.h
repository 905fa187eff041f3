// Scanning of a price: the "%lf" conversion of a formatted scan, limited to
// decimal numbers. The accepted forms are an optional sign followed by
// digits with an optional fraction and exponent, or by INF, INFINITY or NAN in
// any letter case. As in C, the input item is the longest prefix of the text
// that is or could begin a valid number; an item that is only such a beginning
// ("1e", "1e+", "-", ".", "infin") is a failure, not a shorter number.
#pragma once

namespace tollvane {

// Character classes of the C locale, on bytes taken as unsigned: bytes from
// 0x80 up are neither blank nor white space.
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isWhiteSpace(char c) {
  return c == ' ' || (static_cast<unsigned char>(c) >= '\t' && static_cast<unsigned char>(c) <= '\r');
}

// Scans a number at `begin` (nothing is skipped). On success stores the value
// in `value`, points `stop` behind the item and returns true. Out-of-range
// texts give infinity or the correctly rounded subnormal or zero.
bool scanPrice(const char* begin, const char* end, double& value, const char*& stop);

}  // namespace tollvane
