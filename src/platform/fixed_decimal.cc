// Fixed-decimal printing of doubles from their shortest round-trip digits.
#include "platform/fixed_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/powers_of_ten.h"

namespace tollvane {
namespace {

std::size_t copyText(const char* text, char* out) {
  std::size_t size = std::strlen(text);
  std::memcpy(out, text, size);
  return size;
}

// Writes the sign and `digits`, whose last `decimals` are the decimals, with
// the point in its place and zeros in front up to one integer digit. `digits`
// has room for those zeros.
std::size_t writeDigits(bool negative, char* digits, int count, int decimals, char* out) {
  if (count <= decimals) {
    const int lead = decimals + 1 - count;
    std::memmove(digits + lead, digits, static_cast<std::size_t>(count));
    std::fill(digits, digits + lead, '0');
    count = decimals + 1;
  }
  std::size_t size = 0;
  if (negative) out[size++] = '-';
  const int integerDigits = count - decimals;
  std::memcpy(out + size, digits, static_cast<std::size_t>(integerDigits));
  size += static_cast<std::size_t>(integerDigits);
  if (decimals > 0) {
    out[size++] = '.';
    std::memcpy(out + size, digits + integerDigits, static_cast<std::size_t>(decimals));
    size += static_cast<std::size_t>(decimals);
  }
  return size;
}

// The most decimals for which exact units are tried.
constexpr int kMaxExactPlaces = 8;

// Finds `units` such that units / 10^places reads back as `magnitude`, where
// `places` is the most decimals, up to kMaxExactPlaces, that keep
// magnitude * 10^places below 2^49. There the doubles lie closer than an
// eighth of 10^-places, so no other decimal with as many places reads back as
// `magnitude`, and a decimal with fewer places reads back only if it is these
// units with zeros cut. The division of two exact doubles is correctly
// rounded, so the test is exact. Returns false when `magnitude` has more
// decimals than that, or is not below 2^49.
bool findExactUnits(double magnitude, unsigned long long& units, int& places) {
  places = kMaxExactPlaces;
  while (places > 0 && magnitude * kPowersOfTen[places] >= 0x1p49) --places;
  const double scale = kPowersOfTen[places];
  if (!(magnitude * scale < 0x1p49)) return false;
  units = static_cast<unsigned long long>(magnitude * scale + 0.5);
  return static_cast<double>(units) / scale == magnitude;
}

// Writes the sign and `units` as a decimal with `decimals` decimals. Every
// digit is written in its final place: the decimals are those of
// 10^decimals + fraction, whose leading 1 the point then overwrites.
std::size_t writeUnits(bool negative, unsigned long long units, int decimals, char* out) {
  const auto scale = static_cast<unsigned long long>(kPowersOfTen[decimals]);
  char* p = out;
  if (negative) *p++ = '-';
  p = std::to_chars(p, out + kFixedDecimalCapacity, units / scale).ptr;
  if (decimals > 0) {
    char* point = p;
    p = std::to_chars(p, out + kFixedDecimalCapacity, scale + units % scale).ptr;
    *point = '.';
  }
  return static_cast<std::size_t>(p - out);
}

// Cuts the zeros at the end of `units`, which has `places` decimals, up to
// the point.
void stripZeros(unsigned long long& units, int& places) {
  while (places > 0 && units % 10 == 0) {
    units /= 10;
    --places;
  }
}

// Prices and percentages mostly have no more decimals than exact units hold.
// Their shortest form is then those units, and the first dropped digit decides
// the rounding at the last printed decimal, half away from zero. Returns 0
// when that does not apply. This spares std::to_chars for nearly every
// price and change of a list.
std::size_t formatExactDecimals(double value, int decimals, char* out) {
  unsigned long long units = 0;
  int places = 0;
  if (!findExactUnits(std::fabs(value), units, places) || places < decimals) return 0;
  const auto dropped = static_cast<unsigned long long>(kPowersOfTen[places - decimals]);
  units = units / dropped + (units % dropped * 2 >= dropped ? 1 : 0);
  return writeUnits(std::signbit(value), units, decimals, out);
}

}  // namespace

std::size_t formatShortestDecimal(double value, char* out) {
  const bool negative = std::signbit(value);
  if (std::isnan(value)) return copyText(negative ? "-nan" : "nan", out);
  if (std::isinf(value)) return copyText(negative ? "-infinity" : "infinity", out);
  // A price mostly has a few decimals. Its shortest form is then its exact
  // units with the zeros at their end cut, without std::to_chars.
  unsigned long long units = 0;
  int places = 0;
  if (findExactUnits(std::fabs(value), units, places)) {
    stripZeros(units, places);
    return writeUnits(negative, units, places, out);
  }
  return static_cast<std::size_t>(
      std::to_chars(out, out + kShortestDecimalCapacity, value, std::chars_format::fixed).ptr - out);
}

std::size_t formatFixedDecimal(double value, int decimals, char* out) {
  decimals = std::clamp(decimals, 0, kMaxFixedDecimals);
  const bool negative = std::signbit(value);
  if (std::isnan(value)) return copyText(negative ? "-nan" : "nan", out);
  if (std::isinf(value)) return copyText(negative ? "-infinity" : "infinity", out);
  if (std::size_t size = formatExactDecimals(value, decimals, out)) return size;

  // The shortest round-trip digits d0 d1 ... d(n-1) and the exponent e of d0:
  // the value is d0.d1d2... times ten to the e.
  char digits[kFixedDecimalCapacity];
  int count = 1;
  int exponent = 0;
  digits[0] = '0';
  const double magnitude = std::fabs(value);
  if (magnitude != 0) {
    char scientific[40];
    auto result = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                std::chars_format::scientific);
    const char* p = scientific;
    count = 0;
    while (p != result.ptr && *p != 'e') {
      if (*p != '.') digits[count++] = *p;
      ++p;
    }
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);
  }

  // Keep the digits down to the place of the last decimal; `kept` is how many
  // that is, and the first dropped digit decides the rounding.
  const int kept = exponent + decimals + 1;
  bool roundUp = false;
  if (kept <= 0) {
    roundUp = kept == 0 && digits[0] >= '5';
    digits[0] = '0';
    count = 1;
  } else if (kept < count) {
    roundUp = digits[kept] >= '5';
    count = kept;
  } else {
    std::fill(digits + count, digits + kept, '0');
    count = kept;
  }
  if (roundUp) {
    int i = count - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      std::memmove(digits + 1, digits, static_cast<std::size_t>(count));
      digits[0] = '1';
      ++count;
    }
  }
  return writeDigits(negative, digits, count, decimals, out);
}

}  // namespace tollvane
