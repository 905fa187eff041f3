// Tests of fixed-decimal printing: rounding of the shortest digits, large values, signs, infinity and NaN.
#include "platform/fixed_decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

}  // namespace
}  // namespace tollvane
