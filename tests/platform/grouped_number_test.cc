// Tests of the prices that spreadsheets and exports write: a whole field
// with a decimal point or comma and thousands separators, and the prefix
// scan of a fixed-column price with a decimal comma.
#include "platform/grouped_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "platform/number_scan.h"

namespace tollvane {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

const char* nameOf(GroupedScan scan) {
  switch (scan) {
    case GroupedScan::kNumber:
      return "number";
    case GroupedScan::kNoNumber:
      return "no number";
    case GroupedScan::kMisplacedSeparator:
      return "misplaced separator";
  }
  return "?";
}

TEST(GroupedPrice, ReadsTheWholeFieldByItsDecimalMark) {
  struct Case {
    const char* field;
    char mark;
    GroupedScan scan;
    double value;  // for kNumber
  };
  const Case cases[] = {
      // Plain numbers, either mark.
      {"12.5", '.', GroupedScan::kNumber, 12.5},
      {"12,5", ',', GroupedScan::kNumber, 12.5},
      {"-3,25", ',', GroupedScan::kNumber, -3.25},
      {"+7", '.', GroupedScan::kNumber, 7},
      {",5", ',', GroupedScan::kNumber, 0.5},
      {".5", '.', GroupedScan::kNumber, 0.5},
      {"5,", ',', GroupedScan::kNumber, 5},
      {"1,5e3", ',', GroupedScan::kNumber, 1500},
      {"1e3", ',', GroupedScan::kNumber, 1000},
      {"1234", ',', GroupedScan::kNumber, 1234},
      {"inf", ',', GroupedScan::kNumber, kInf},
      {"-Infinity", '.', GroupedScan::kNumber, -kInf},
      // Thousands separators between groups of three digits, in front of
      // the mark.
      {"1,234.50", '.', GroupedScan::kNumber, 1234.5},
      {"1.234,50", ',', GroupedScan::kNumber, 1234.5},
      {"1 234,50", ',', GroupedScan::kNumber, 1234.5},
      {"1 234.50", '.', GroupedScan::kNumber, 1234.5},
      {"1'234.50", '.', GroupedScan::kNumber, 1234.5},
      {"1'234,50", ',', GroupedScan::kNumber, 1234.5},
      {"1\xC2\xA0" "234,50", ',', GroupedScan::kNumber, 1234.5},      // no-break space
      {"1\xE2\x80\xAF" "234,50", ',', GroupedScan::kNumber, 1234.5},  // narrow no-break space
      {"12,345,678.9", '.', GroupedScan::kNumber, 12345678.9},
      {"123.456.789", ',', GroupedScan::kNumber, 123456789},
      {"-1,234", '.', GroupedScan::kNumber, -1234},
      {"1,234", '.', GroupedScan::kNumber, 1234},
      {"1.234", ',', GroupedScan::kNumber, 1234},
      {"999,999.5e-3", '.', GroupedScan::kNumber, 999999.5e-3},
      // Separators that do not stand between groups of three.
      {"12,50", '.', GroupedScan::kMisplacedSeparator, 0},
      {"12.50", ',', GroupedScan::kMisplacedSeparator, 0},
      {"1,2345", '.', GroupedScan::kMisplacedSeparator, 0},
      {"1,23", '.', GroupedScan::kMisplacedSeparator, 0},
      {"1234,567.5", '.', GroupedScan::kMisplacedSeparator, 0},  // four digits in front
      {"1,234,56", '.', GroupedScan::kMisplacedSeparator, 0},
      {"1,2345,678", '.', GroupedScan::kMisplacedSeparator, 0},
      {",234", '.', GroupedScan::kMisplacedSeparator, 0},      // no group in front
      {"\xC2\xA0" "234", '.', GroupedScan::kMisplacedSeparator, 0},
      {"1.234 567,5", ',', GroupedScan::kMisplacedSeparator, 0},  // mixed separators
      {"1 234'567", '.', GroupedScan::kMisplacedSeparator, 0},
      {"1,234 567", '.', GroupedScan::kMisplacedSeparator, 0},
      {"12 50", ',', GroupedScan::kMisplacedSeparator, 0},
      // No number at all.
      {"", '.', GroupedScan::kNoNumber, 0},
      {"x", '.', GroupedScan::kNoNumber, 0},
      {"x", ',', GroupedScan::kNoNumber, 0},
      {"n/a", ',', GroupedScan::kNoNumber, 0},
      {"12.5x", '.', GroupedScan::kNoNumber, 0},
      {"12,5x", ',', GroupedScan::kNoNumber, 0},
      {"1.5.3", '.', GroupedScan::kNoNumber, 0},
      {"1,5,3", ',', GroupedScan::kNoNumber, 0},
      {"-", '.', GroupedScan::kNoNumber, 0},
      {"1e", ',', GroupedScan::kNoNumber, 0},
      {"1,", '.', GroupedScan::kNoNumber, 0},  // a separator with no digits behind
      {"1.234,", '.', GroupedScan::kNoNumber, 0},
      {"$12.50", '.', GroupedScan::kNoNumber, 0},
      {"12.50 EUR", '.', GroupedScan::kNoNumber, 0},

  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.field + "\" with " + c.mark);
    double value = -12345;
    const GroupedScan scan = scanGroupedPrice(c.field, c.mark, value);
    EXPECT_STREQ(nameOf(scan), nameOf(c.scan));
    if (c.scan == GroupedScan::kNumber) {
      EXPECT_EQ(value, c.value);
    } else {
      EXPECT_EQ(value, -12345) << "a value stored for a failure";
    }
  }
}

TEST(GroupedPrice, ReadsNanAsANumberThatIsNan) {
  double value = 0;
  EXPECT_EQ(scanGroupedPrice("nan", ',', value), GroupedScan::kNumber);
  EXPECT_TRUE(std::isnan(value));
  EXPECT_EQ(scanGroupedPrice("NAN", '.', value), GroupedScan::kNumber);
  EXPECT_TRUE(std::isnan(value));
}

TEST(GroupedPrice, ReadsEveryPlainNumberAsScanPriceDoes) {
  // A field without separators is read exactly as the fixed-column scan
  // reads the whole text, with the mark swapped for a decimal comma.
  std::mt19937 random(20240301);
  const std::string alphabet = "0123456789.e-+";
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 9);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    double expected = 0;
    const char* stop = nullptr;
    const bool whole = scanPrice(text.data(), text.data() + text.size(), expected, stop) &&
                       stop == text.data() + text.size();
    std::string comma = text;
    for (char& c : comma) c = c == '.' ? ',' : c;
    for (const auto& [field, mark] : {std::pair{text, '.'}, std::pair{comma, ','}}) {
      SCOPED_TRACE("\"" + field + "\"");
      double value = 0;
      const GroupedScan scan = scanGroupedPrice(field, mark, value);
      EXPECT_EQ(scan == GroupedScan::kNumber, whole);
      if (whole && scan == GroupedScan::kNumber) {
        EXPECT_EQ(value, expected);
      }
    }
  }
}

struct PrefixScan {
  std::optional<double> value;
  std::size_t consumed = 0;

  bool operator==(const PrefixScan& other) const {
    if (value.has_value() != other.value.has_value()) return false;
    if (!value) return true;
    const bool bothNan = std::isnan(*value) && std::isnan(*other.value);
    return consumed == other.consumed && (bothNan || *value == *other.value);
  }
};

std::ostream& operator<<(std::ostream& out, const PrefixScan& scan) {
  if (!scan.value) return out << "no number";
  return out << *scan.value << " taking " << scan.consumed;
}

PrefixScan decimalCommaScan(const std::string& text) {
  double value = 0;
  const char* stop = nullptr;
  if (!scanDecimalCommaPrice(text.data(), text.data() + text.size(), value, stop)) return {};
  return {value, static_cast<std::size_t>(stop - text.data())};
}

PrefixScan plainScan(const std::string& text) {
  double value = 0;
  const char* stop = nullptr;
  if (!scanPrice(text.data(), text.data() + text.size(), value, stop)) return {};
  return {value, static_cast<std::size_t>(stop - text.data())};
}

TEST(DecimalCommaPrice, TakesTheLongestPrefixWithACommaAsItsMark) {
  struct Case {
    const char* text;
    std::optional<double> value;
    std::size_t consumed;
  };
  const Case cases[] = {
      {"12,50", 12.5, 5},
      {"1.234,50", 1234.5, 8},
      {"1.234.567,89", 1234567.89, 12},
      {"1.234", 1234, 5},
      {"-1.234,5", -1234.5, 8},
      {"12,50   ", 12.5, 5},
      {"12,50 EUR", 12.5, 5},
      {"12,50EUR", std::nullopt, 0},  // "12.50E" could begin a number: scanPrice takes it and fails
      {"7", 7, 1},
      {",5", 0.5, 2},
      {"5,", 5, 2},
      {"1,5e3", 1500, 5},
      {"1.234,5E-1x", 123.45, 10},
      // A point that does not stand between groups of three ends the number.
      {"12.50", 12, 2},
      {"1.2345", 1, 1},
      {"1.23", 1, 1},
      {"1234.567", 1234, 4},
      {"1.234.56", 1234, 5},
      {"1.234.5678", 1234, 5},
      {"1,5,3", 1.5, 3},
      {"1,5.3", 1.5, 3},
      // No digit: what scanPrice makes of the text.
      {"inf", std::numeric_limits<double>::infinity(), 3},
      {"-INFINITY", -std::numeric_limits<double>::infinity(), 9},
      {"", std::nullopt, 0},
      {"-", std::nullopt, 0},
      {",", std::nullopt, 0},
      {"x", std::nullopt, 0},
      {"1,5e", std::nullopt, 0},  // an exponent without digits is no number, as for scanPrice
      // A point is no decimal mark here: a number may not begin with one.
      {".5", std::nullopt, 0},
      {"-.5", std::nullopt, 0},
      {".", std::nullopt, 0},
      {".234", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(decimalCommaScan(c.text), (PrefixScan{c.value, c.consumed}));
  }
  double value = 0;
  EXPECT_TRUE(std::isnan(decimalCommaScan("nan").value.value_or(value)));
}

// What the scan must give for `text`: scanPrice on the same text where the
// points that stand between groups of three digits in front of the first
// comma are dropped, the first comma is a point, and any other point ends
// the text; its stop taken back to `text`.
PrefixScan referenceDecimalCommaScan(const std::string& text) {
  std::string plain;
  std::vector<std::size_t> from;
  std::size_t i = 0;
  auto take = [&](char c) {
    from.push_back(i);
    plain += c;
    ++i;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) take(text[i]);
  auto digitsAt = [&](std::size_t at) {
    std::size_t n = 0;
    while (at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9') ++n;
    return n;
  };
  std::size_t group = digitsAt(i);
  for (std::size_t n = 0; n < group; ++n) take(text[i]);
  for (bool first = true; i < text.size() && text[i] == '.'; first = false) {
    if (group == 0 || group > 3 || (!first && group != 3) || digitsAt(i + 1) != 3) break;
    ++i;
    for (int n = 0; n < 3; ++n) take(text[i]);
    group = 3;
  }
  bool comma = false;
  while (i < text.size() && text[i] != '.') {
    if (text[i] == ',') {
      if (comma) break;
      comma = true;
      take('.');
    } else {
      take(text[i]);
    }
  }
  from.push_back(i);
  const PrefixScan scan = plainScan(plain);
  if (!scan.value) return {};
  return {scan.value, from[scan.consumed]};
}

TEST(DecimalCommaPrice, IsScanPriceOnThePlainText) {
  std::mt19937 random(20240315);
  const std::string alphabet = "0123456789.,e-+in";
  for (int round = 0; round < 50000; ++round) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) {
      // Mostly digits, so that groups of three occur.
      text += random() % 2 == 0 ? static_cast<char>('0' + random() % 10) : alphabet[random() % alphabet.size()];
    }
    SCOPED_TRACE("\"" + text + "\"");
    ASSERT_EQ(decimalCommaScan(text), referenceDecimalCommaScan(text));
  }
}

}  // namespace
}  // namespace tollvane
