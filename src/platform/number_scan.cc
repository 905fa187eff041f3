// Scanning of a price the way a "%lf" scan takes it: short plain decimals by hand, the rest by std::from_chars.
#include "platform/number_scan.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/powers_of_ten.h"

namespace tollvane {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// How many characters at `p` match the lower-case `word`, up to its length.
int matchWord(const char* p, const char* end, const char* word) {
  int n = 0;
  while (word[n] != '\0' && p + n != end && lower(p[n]) == word[n]) ++n;
  return n;
}

// The end of the decimal item at `p`: digits with an optional fraction, then
// an optional exponent. Null when the text is only the beginning of a number
// ("." or "1e+").
const char* decimalItemEnd(const char* p, const char* end) {
  bool anyDigit = false;
  while (p != end && isDigit(*p)) {
    anyDigit = true;
    ++p;
  }
  if (p != end && *p == '.') {
    ++p;
    while (p != end && isDigit(*p)) {
      anyDigit = true;
      ++p;
    }
  }
  if (!anyDigit) return nullptr;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    if (p == end || !isDigit(*p)) return nullptr;
    while (p != end && isDigit(*p)) ++p;
  }
  return p;
}

// A plain decimal of at most 15 digits, as prices mostly are, read by hand:
// its digits make an integer below 2^53, and one division by an exact power
// of ten rounds correctly, so the value is the one std::from_chars gives.
// Returns its end, or null when the text is not such a decimal or goes on
// with an exponent (a second point ends it either way). It spares
// std::from_chars for nearly every price of a list.
const char* scanShortDecimal(const char* p, const char* end, double& value) {
  std::uint64_t digits = 0;
  int count = 0;
  int decimals = 0;
  for (; p != end && isDigit(*p); ++p, ++count) digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
  if (count == 0) return nullptr;
  if (p != end && *p == '.') {
    for (++p; p != end && isDigit(*p); ++p, ++count, ++decimals) {
      digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    }
  }
  if (count > 15 || (p != end && (*p == 'e' || *p == 'E'))) return nullptr;
  value = static_cast<double>(digits) / kPowersOfTen[decimals];
  return p;
}

double convertDecimal(const char* begin, const char* end) {
  double value = 0;
  auto result = std::from_chars(begin, end, value, std::chars_format::general);
  if (result.ec == std::errc() && result.ptr == end) return value;
  // Out of range: strtod gives infinity or the rounded subnormal or zero.
  // It needs a terminated copy of the item.
  const std::string text(begin, end);
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace

bool scanPrice(const char* begin, const char* end, double& value, const char*& stop) {
  const char* p = begin;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  if (p == end) return false;

  double magnitude = 0;
  const char* itemEnd = nullptr;
  char first = lower(*p);
  if (isDigit(*p) || *p == '.') {
    // Most prices are short plain decimals, read by hand; the others are
    // taken by std::from_chars just as the rules take them. Only where it
    // stops at a point, an exponent letter or a digit (an exponent without
    // digits, a second point) or fails (no digits, out of range) are the
    // rules applied step by step.
    if (const char* shortEnd = scanShortDecimal(p, end, magnitude)) {
      itemEnd = shortEnd;
    } else if (const auto [ptr, ec] = std::from_chars(p, end, magnitude, std::chars_format::general);
               ec == std::errc() && (ptr == end || !(isDigit(*ptr) || *ptr == '.' || *ptr == 'e' || *ptr == 'E'))) {
      itemEnd = ptr;
    } else {
      itemEnd = decimalItemEnd(p, end);
      if (itemEnd == nullptr) return false;
      magnitude = convertDecimal(p, itemEnd);
    }
  } else if (first == 'i') {
    if (matchWord(p, end, "inf") != 3) return false;
    int more = matchWord(p + 3, end, "inity");
    if (more == 5) {
      itemEnd = p + 8;
    } else if (more == 0) {
      itemEnd = p + 3;
    } else {
      return false;  // "infi" to "infinit": the beginning of INFINITY only
    }
    magnitude = __builtin_inf();
  } else if (first == 'n') {
    // Whatever follows NAN, "(" included, is text after the number.
    if (matchWord(p, end, "nan") != 3) return false;
    itemEnd = p + 3;
    magnitude = __builtin_nan("");
  } else {
    return false;
  }
  value = negative ? -magnitude : magnitude;
  stop = itemEnd;
  return true;
}

}  // namespace tollvane
