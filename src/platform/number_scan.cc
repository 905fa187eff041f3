#include "platform/number_scan.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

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

// A decimal item: digits, an optional fraction, an optional exponent.
struct DecimalItem {
  // Prices are short: at most kMaxShortDigits digits and no exponent. Such an
  // item is units / 10^decimals with units < 2^53 and decimals <= 15, both
  // exact doubles, so one IEEE division rounds it correctly, as from_chars
  // does.
  static constexpr int kMaxShortDigits = 15;

  // The end of the item; null when it is only the beginning of a number.
  const char* end = nullptr;
  bool isShort = false;
  // For a short item: its digits as one integer, and how many of them follow
  // the point.
  std::uint64_t units = 0;
  int decimals = 0;
};

// Scans the decimal item at `p`.
DecimalItem decimalItem(const char* p, const char* end) {
  DecimalItem item;
  int digits = 0;
  auto takeDigit = [&] {
    if (++digits <= DecimalItem::kMaxShortDigits) item.units = item.units * 10 + static_cast<std::uint64_t>(*p - '0');
    ++p;
  };
  while (p != end && isDigit(*p)) takeDigit();
  if (p != end && *p == '.') {
    ++p;
    const int integerDigits = digits;
    while (p != end && isDigit(*p)) takeDigit();
    item.decimals = digits - integerDigits;
  }
  if (digits == 0) return item;
  item.isShort = digits <= DecimalItem::kMaxShortDigits;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    if (p == end || !isDigit(*p)) return {};
    while (p != end && isDigit(*p)) ++p;
    item.isShort = false;
  }
  item.end = p;
  return item;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
static_assert(std::size(kPowersOfTen) == DecimalItem::kMaxShortDigits + 1);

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
    const DecimalItem item = decimalItem(p, end);
    if (item.end == nullptr) return false;
    itemEnd = item.end;
    magnitude = item.isShort ? static_cast<double>(item.units) / kPowersOfTen[item.decimals]
                             : convertDecimal(p, itemEnd);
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
