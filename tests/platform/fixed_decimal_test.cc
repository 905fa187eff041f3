// Tests of fixed-decimal printing: rounding of the shortest digits, large values, signs, infinity and NaN;
// and of the shortest plain decimal against std::to_chars.
#include "platform/fixed_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace tollvane {
namespace {

std::string fixed(double value, int decimals) {
  char out[kFixedDecimalCapacity];
  return std::string(out, formatFixedDecimal(value, decimals, out));
}

TEST(FixedDecimal, RoundsTheShortestDecimalFormHalfAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  };
  const Case cases[] = {
      {2.675, 2, "2.68"},        // binary value is 2.67499999...
      {0.125, 2, "0.13"},        // an exact binary tie
      {12.3455, 3, "12.346"},
      {9.9995, 3, "10.000"},     // the carry runs into a new digit
      {3.14159, 3, "3.142"},
      {-2.675, 2, "-2.68"},
      {-0.125, 2, "-0.13"},
      {1.005, 2, "1.01"},
      {0.0005, 3, "0.001"},
      {0.0004999, 3, "0.000"},
      {0.5, 0, "1"},
      {99.995, 2, "100.00"},
      {0.0, 3, "0.000"},
      {100.0, 3, "100.000"},
      {1234.5678, 3, "1234.568"},
      {123456789012.345, 3, "123456789012.345"},
      {1e-300, 2, "0.00"},
      {5e-324, 3, "0.000"},
      {0.000999, 2, "0.00"},
      {0.005, 2, "0.01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(fixed(c.value, c.decimals), c.expected);
  }
}

TEST(FixedDecimal, PrintsLargeValuesFromTheirShortestDigits) {
  // 2^60 is 1152921504606846976 exactly, but its shortest form has 16 digits.
  EXPECT_EQ(fixed(1152921504606846976.0, 3), "1152921504606847000.000");
  EXPECT_EQ(fixed(1e22, 2), "10000000000000000000000.00");
  const std::string largest = fixed(std::numeric_limits<double>::max(), 3);
  EXPECT_EQ(largest.size(), 309u + 4u);
  EXPECT_EQ(largest.substr(0, 17), "17976931348623157");
  EXPECT_EQ(largest.substr(17, 292), std::string(292, '0'));
  EXPECT_EQ(fixed(-std::numeric_limits<double>::max(), 17).size(), 1u + 309u + 1u + 17u);
}

TEST(FixedDecimal, KeepsTheSignOfNegativeValuesThatRoundToZero) {
  EXPECT_EQ(fixed(-0.0001, 3), "-0.000");
  EXPECT_EQ(fixed(-0.0, 2), "-0.00");
  EXPECT_EQ(fixed(-0.004, 2), "-0.00");
}

TEST(FixedDecimal, SpellsOutInfinityAndNan) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(fixed(inf, 3), "infinity");
  EXPECT_EQ(fixed(-inf, 2), "-infinity");
  EXPECT_EQ(fixed(nan, 3), "nan");
  EXPECT_EQ(fixed(std::copysign(nan, -1.0), 3), "-nan");
}

std::string shortest(double value) {
  char out[kShortestDecimalCapacity];
  return std::string(out, formatShortestDecimal(value, out));
}

std::string toCharsFixed(double value) {
  char out[kShortestDecimalCapacity];
  return std::string(out, std::to_chars(out, out + sizeof out, value, std::chars_format::fixed).ptr);
}

TEST(ShortestDecimal, IsTheShortestPlainDecimalThatReadsBack) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value;
    std::string text;
  };
  const Case cases[] = {
      {12.5, "12.5"},
      {0.0001, "0.0001"},
      {8.1751, "8.1751"},
      {100, "100"},
      {-37.63, "-37.63"},
      {0, "0"},
      {-0.0, "-0"},
      {0.1, "0.1"},
      {1e-7, "0.0000001"},
      {123456789.123456789, "123456789.12345679"},
      {999999999999.999, "999999999999.999"},
      {1e22, "10000000000000000000000"},
      {0x1p60, "1152921504606846976"},
      {5e-324, "0." + std::string(323, '0') + "5"},
      {inf, "infinity"},
      {-inf, "-infinity"},
      {nan, "nan"},
      {std::copysign(nan, -1.0), "-nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shortest(c.value), c.text);
  }
}

// The quick route for values with few decimals gives what std::to_chars
// gives, on price-like values and on doubles of every exponent.
TEST(ShortestDecimal, AgreesWithToCharsEverywhere) {
  std::mt19937_64 random(20240315);
  std::uniform_int_distribution<long long> cents(-100000000, 100000000);
  std::uniform_int_distribution<int> places(0, 8);
  for (int i = 0; i < 200000; ++i) {
    const double price = static_cast<double>(cents(random)) / std::pow(10.0, places(random));
    ASSERT_EQ(shortest(price), toCharsFixed(price)) << price;
    double any;
    do {
      any = std::bit_cast<double>(random());
    } while (!std::isfinite(any));
    ASSERT_EQ(shortest(any), toCharsFixed(any)) << any;
    const double near = std::nextafter(price, i % 2 == 0 ? 1e300 : -1e300);
    ASSERT_EQ(shortest(near), toCharsFixed(near)) << near;
  }
}

// Rounds a plain decimal text at `decimals` decimals, half away from zero,
// digit by digit: the meaning of a fixed-decimal text.
std::string roundDecimalText(std::string text, int decimals) {
  const bool negative = text.front() == '-';
  if (negative) text.erase(0, 1);
  std::size_t point = text.find('.');
  if (point == std::string::npos) point = text.size(), text += '.';
  text.append(static_cast<std::size_t>(decimals) + 1, '0');
  std::string digits = text.substr(0, point) + text.substr(point + 1, static_cast<std::size_t>(decimals));
  const bool up = text[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
  for (std::size_t i = digits.size(); up && i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      break;
    }
    digits[i] = '0';
    if (i == 0) digits.insert(0, "1");
  }
  const std::size_t integerDigits = digits.size() - static_cast<std::size_t>(decimals);
  std::string result = (negative ? "-" : "") + digits.substr(0, integerDigits);
  if (decimals > 0) result += "." + digits.substr(integerDigits);
  return result;
}

// Prices of up to eight decimals, their neighbours and doubles of every
// exponent up to 1e15 (where std::to_chars' plain form still has the
// shortest digits), with every count of decimals: the quick route through
// exact units gives the shortest form rounded at the last decimal.
TEST(FixedDecimal, RoundsTheShortestFormOfAnyValue) {
  std::mt19937_64 random(20240301);
  std::uniform_int_distribution<long long> units(-10000000000, 10000000000);
  std::uniform_int_distribution<int> places(0, 8);
  std::uniform_int_distribution<int> decimals(0, kMaxFixedDecimals);
  std::uniform_real_distribution<double> wide(-1e7, 1e7);
  for (int i = 0; i < 200000; ++i) {
    const double price = static_cast<double>(units(random)) / std::pow(10.0, places(random));
    const double near = std::nextafter(price, i % 2 == 0 ? 1e300 : -1e300);
    double any = wide(random);
    while (i % 2 == 0 && !(std::fabs(any = std::bit_cast<double>(random())) <= 1e15)) {
    }
    for (const double value : {price, near, any}) {
      const int count = i % 4 == 0 ? decimals(random) : 1 + i % 4;
      ASSERT_EQ(fixed(value, count), roundDecimalText(toCharsFixed(value), count)) << value << " " << count;
    }
  }
}

}  // namespace
}  // namespace tollvane
