// Slow, plainly written reference versions of what the fuzz targets check,
// and the helpers they share: reporting a mismatch, the reads that a
// text-mode line reader delivers from some bytes, the item that a price scan
// takes, and fixed-decimal printing done on decimal strings. Each reference
// is built from the C library and string arithmetic, not from the code under
// test, so that the two can only agree by both being right.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tollvane::fuzz {

// Bytes as a C string literal with escapes, for mismatch messages.
inline std::string escaped(std::string_view bytes) {
  std::string text = "\"";
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      text += escape;
    }
  }
  return text + "\"";
}

// Ends the process on a mismatch, which libFuzzer reports as a crash and
// keeps the input of.
[[noreturn]] inline void fail(const std::string& message) {
  std::fprintf(stderr, "MISMATCH: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

// Fails with the message that `describe` makes when `ok` is false; the
// message is only made when needed.
template <typename Describe>
void check(bool ok, Describe&& describe) {
  if (!ok) fail(describe());
}

// The value of a double as an exact hexadecimal text, for messages.
inline std::string hexValue(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// Two doubles are the same result when their bits are equal, or when both
// are NaNs with the same sign (the payload of a NaN is not part of a result).
inline bool sameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---------------------------------------------------------------------------
// Line reads.

inline constexpr std::size_t kMaxReadLength = 127;

// The reads of a file in text mode through a 128-byte line buffer: a Ctrl-Z
// that is the very last byte is the end of the file, every CR LF pair is one
// "\n" (a lone CR stays), and each read takes up to 127 characters, up to and
// including the next "\n". The reads keep any NUL bytes.
inline std::vector<std::string> referenceReads(std::string_view bytes) {
  if (!bytes.empty() && bytes.back() == '\x1A') bytes.remove_suffix(1);
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;  // the LF follows
    text += bytes[i];
  }
  std::vector<std::string> reads;
  std::string read;
  for (char c : text) {
    read += c;
    if (c == '\n' || read.size() == kMaxReadLength) {
      reads.push_back(read);
      read.clear();
    }
  }
  if (!read.empty()) reads.push_back(read);
  return reads;
}

// What a reader of a read as a C string sees: the text up to its first NUL.
inline std::string_view asCString(const std::string& read) { return std::string_view(read.c_str()); }

// ---------------------------------------------------------------------------
// The price scan.

struct PriceItem {
  bool ok;
  double value;
  std::size_t length;  // of the whole item, its sign included
};

namespace detail {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `text` is a whole decimal number: digits with an optional point
// and more digits, at least one digit in all, then an optional exponent of
// "e" or "E", an optional sign and at least one digit.
inline bool isDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t count = 0;
    while (i < text.size() && isDigit(text[i])) {
      ++i;
      ++count;
    }
    return count;
  };
  std::size_t mantissaDigits = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissaDigits += digits();
  }
  if (mantissaDigits == 0) return false;
  if (i == text.size()) return true;
  if (text[i] != 'e' && text[i] != 'E') return false;
  ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return digits() > 0 && i == text.size();
}

// How many characters at the start of `text` match `word` (lower case),
// ignoring letter case.
inline std::size_t wordPrefix(std::string_view text, std::string_view word) {
  std::size_t n = 0;
  while (n < text.size() && n < word.size() &&
         (text[n] == word[n] || text[n] == static_cast<char>(word[n] - 'a' + 'A')))
    ++n;
  return n;
}

}  // namespace detail

// The "%lf" item at the start of `text`, limited to decimal numbers: the
// longest prefix that is or could begin a number, which must then be a whole
// number. A decimal text begins a number when it, or it with one more digit,
// is a whole number. The words INF and INFINITY count whole, "infi" to
// "infinit" only begin INFINITY; NAN counts without whatever follows it. The
// value is strtod's of exactly that item.
inline PriceItem referencePriceItem(std::string_view text) {
  const PriceItem none{false, 0, 0};
  std::size_t signLength = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) signLength = 1;
  const std::string_view rest = text.substr(signLength);
  if (rest.empty()) return none;

  std::size_t length = 0;
  if (detail::isDigit(rest[0]) || rest[0] == '.') {
    // Every prefix of a beginning is a beginning, so the longest one ends
    // where the first longer candidate fails.
    std::size_t prefix = 0;
    std::string candidate;
    while (prefix < rest.size()) {
      candidate.assign(rest.substr(0, prefix + 1));
      if (!detail::isDecimalNumber(candidate) && !detail::isDecimalNumber(candidate + '0')) break;
      ++prefix;
    }
    if (prefix == 0 || !detail::isDecimalNumber(rest.substr(0, prefix))) return none;
    length = prefix;
  } else if (rest[0] == 'i' || rest[0] == 'I') {
    const std::size_t matched = detail::wordPrefix(rest, "infinity");
    if (matched != 3 && matched != 8) return none;
    length = matched;
  } else if (rest[0] == 'n' || rest[0] == 'N') {
    if (detail::wordPrefix(rest, "nan") != 3) return none;
    length = 3;
  } else {
    return none;
  }

  const std::string item(text.substr(0, signLength + length));
  char* stop = nullptr;
  const double value = std::strtod(item.c_str(), &stop);
  check(stop == item.c_str() + item.size(),
        [&] { return "reference: strtod does not take the whole item " + escaped(item); });
  return {true, value, item.size()};
}

// ---------------------------------------------------------------------------
// Fixed-decimal printing.

// A positive decimal d0.d1d2... times ten to `exponent`, d0 not zero.
struct Decimal {
  std::string digits;
  int exponent;
};

namespace detail {

inline std::string scientificText(const Decimal& decimal) {
  std::string text = decimal.digits.substr(0, 1);
  if (decimal.digits.size() > 1) text += "." + decimal.digits.substr(1);
  return text + "e" + std::to_string(decimal.exponent);
}

inline double readBack(const Decimal& decimal) { return std::strtod(scientificText(decimal).c_str(), nullptr); }

// The decimal of "%.*e" output such as "1.2345e+06".
inline Decimal fromPrintf(const char* text) {
  Decimal decimal{"", 0};
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') decimal.digits += *p;
  }
  decimal.exponent = std::atoi(p + 1);
  return decimal;
}

// The decimal with as many digits that is one unit of its last digit above
// (`up`) or below `decimal`.
inline Decimal neighbour(Decimal decimal, bool up) {
  std::string& d = decimal.digits;
  const std::size_t count = d.size();
  if (up) {
    std::size_t i = count;
    while (i > 0 && d[i - 1] == '9') d[--i] = '0';
    if (i == 0) {  // 9.99 -> 10.0: one more digit, so drop the last
      d = "1" + d.substr(0, count - 1);
      ++decimal.exponent;
    } else {
      ++d[i - 1];
    }
  } else {
    std::size_t i = count;
    while (i > 0 && d[i - 1] == '0') d[--i] = '9';
    --d[i - 1];
    if (d[0] == '0') {  // 1.00 -> 0.99: one less digit, so add a 9
      d = d.substr(1) + "9";
      --decimal.exponent;
    }
  }
  return decimal;
}

// Adds one unit of the last digit to a string of decimal digits.
inline std::string incremented(std::string digits) {
  std::size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0) return "1" + digits;
  ++digits[i - 1];
  return digits;
}

}  // namespace detail

// The shortest decimal that reads back as `magnitude` (finite, above zero):
// for 1 to 17 significant digits, the correctly rounded decimal of that
// length as printf gives it. Where that one misses, its neighbour on the
// other side of the value may still read back, because at a power of two the
// doubles below lie closer than those above.
inline Decimal shortestDecimal(double magnitude) {
  for (int precision = 1; precision <= 17; ++precision) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, magnitude);
    const Decimal nearest = detail::fromPrintf(text);
    const double back = detail::readBack(nearest);
    if (back == magnitude) return nearest;
    const Decimal other = detail::neighbour(nearest, back < magnitude);
    if (detail::readBack(other) == magnitude) return other;
  }
  fail("reference: no round-trip decimal of 17 digits for " + hexValue(magnitude));
}

// `value` with `decimals` decimals: its shortest decimal written out in full
// and rounded at the last decimal, half away from zero; a minus sign whenever
// the sign bit is set; "infinity" and "nan" for the special values.
inline std::string referenceFixedDecimal(double value, int decimals) {
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return sign + "nan";
  if (std::isinf(value)) return sign + "infinity";

  std::string integerPart = "0";
  std::string fractionPart;
  const double magnitude = std::fabs(value);
  if (magnitude != 0) {
    const Decimal decimal = shortestDecimal(magnitude);
    const int count = static_cast<int>(decimal.digits.size());
    if (decimal.exponent >= 0) {
      const int integerDigits = decimal.exponent + 1;
      if (count <= integerDigits) {
        integerPart = decimal.digits + std::string(static_cast<std::size_t>(integerDigits - count), '0');
      } else {
        integerPart = decimal.digits.substr(0, static_cast<std::size_t>(integerDigits));
        fractionPart = decimal.digits.substr(static_cast<std::size_t>(integerDigits));
      }
    } else {
      fractionPart = std::string(static_cast<std::size_t>(-decimal.exponent - 1), '0') + decimal.digits;
    }
  }

  const auto kept = static_cast<std::size_t>(decimals);
  const bool roundUp = fractionPart.size() > kept && fractionPart[kept] >= '5';
  if (fractionPart.size() < kept) fractionPart.append(kept - fractionPart.size(), '0');
  std::string digits = integerPart + fractionPart.substr(0, kept);
  if (roundUp) digits = detail::incremented(digits);
  const std::size_t integerDigits = digits.size() - kept;
  std::string text = sign + digits.substr(0, integerDigits);
  if (kept > 0) text += "." + digits.substr(integerDigits);
  return text;
}

// The price text of a report: three decimals, then cut to two where the
// third is 0, with a decimal comma.
inline std::string referencePriceText(double price) {
  std::string text = referenceFixedDecimal(price, 3);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') {
    text += "00";
  } else if (text.size() > 1 && text[text.size() - 2] == '.') {
    text += "0";
  }
  const std::size_t point = text.rfind('.');
  if (point != std::string::npos) text[point] = ',';
  return text;
}

}  // namespace tollvane::fuzz
