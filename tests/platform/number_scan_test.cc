// Tests of the price scan: the item a "%lf" scan takes and its value.
#include "platform/number_scan.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace tollvane {
namespace {

// Outcome of one scan: value is empty when the text was rejected, and consumed then stays 0.
struct Scan {
  std::optional<double> value;
  std::size_t consumed = 0;
};

Scan scan(const std::string& text) {
  // No table below expects this start value, so a scan that reports success without storing a
  // number fails there.
  double value = -12345;
  const char* stop = nullptr;
  Scan result;
  // The stop pointer is read only after a success; "12,50" stops at the comma, which gives 2
  // consumed characters.
  if (scanPrice(text.data(), text.data() + text.size(), value, stop)) {
    result.value = value;
    result.consumed = static_cast<std::size_t>(stop - text.data());
  }
  return result;
}

TEST(NumberScan, TakesTheLongestDecimalNumber) {
  struct Case {
    const char* text;
    double value;
    std::size_t consumed;
  };
  // The consumed count includes sign and exponent: "1.5E+2" takes all 6 characters, but "1e5.5"
  // only 3, since an exponent has no point. A number out of range is still taken whole, so "1e400"
  // consumes 5 and yields infinity.
  const Case cases[] = {
      {"12.5", 12.5, 4},
      {"12,50", 12, 2},          // a comma is no decimal separator
      {"+7", 7, 2},
      {"-2.5xyz", -2.5, 4},
      {".5", 0.5, 2},
      {"5.", 5, 2},
      {"1e3", 1000, 3},
      {"1.5E+2", 150, 6},
      {"2e-1 ", 0.2, 4},
      {"0x1A", 0, 1},            // decimal only
      {"1e5.5", 1e5, 3},
      {"1.5.3", 1.5, 3},         // a second point ends the number
      {"1e5e5", 1e5, 3},
      {"12.345\n", 12.345, 6},
      {"007", 7, 3},
      {"1e400", std::numeric_limits<double>::infinity(), 5},
      {"-1e400", -std::numeric_limits<double>::infinity(), 6},
      {"1e-400", 0, 6},
      {"4.9e-324", 4.9406564584124654e-324, 8},
      {"2.2250738585072011e-308", 2.2250738585072011e-308, 23},
      {"0.1000000000000000055511151231257827021181583404541015625", 0.1, 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Scan s = scan(c.text);
    ASSERT_TRUE(s.value.has_value());
    EXPECT_EQ(*s.value, c.value);
    // Zero and negative zero compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(*s.value), std::signbit(c.value));
    EXPECT_EQ(s.consumed, c.consumed);
  }
  // Out-of-range items of any length.
  EXPECT_EQ(*scan("1" + std::string(400, '0')).value, std::numeric_limits<double>::infinity());
  // Leading zeros don't count towards the size: after 300 of them the exponent alone decides, and
  // 1e400 is beyond the largest double. In the next line the 1 is the 401st decimal, far below the
  // smallest double, and the result is 0.
  EXPECT_EQ(*scan(std::string(300, '0') + "1e400").value, std::numeric_limits<double>::infinity());
  EXPECT_EQ(*scan("0." + std::string(400, '0') + "1").value, 0);
  EXPECT_TRUE(std::signbit(*scan("-1e-400").value));
  EXPECT_TRUE(std::signbit(*scan("-0").value));
}

// Plain decimals of up to 20 digits, with or without a point and a sign,
// each followed by a character that ends a number: the value and the length
// are those std::from_chars gives, whether the price is short enough for
// the quick route or not.
TEST(NumberScan, ReadsPlainDecimalsAsFromCharsDoes) {
  std::mt19937 random(20240315);
  std::uniform_int_distribution<int> digitCount(1, 20);
  std::uniform_int_distribution<int> digit(0, 9);
  const std::string ends[] = {"", " ", ",", "x", "\r\n", "%"};
  for (int i = 0; i < 100000; ++i) {
    const int count = digitCount(random);
    std::string number;
    for (int d = 0; d < count; ++d) number += static_cast<char>('0' + digit(random));
    // Both -1 and 0 leave the number without a point, and count puts it behind the last digit, as
    // in "5.". A leading point is never made here.
    const int point = std::uniform_int_distribution<int>(-1, count)(random);
    if (point >= 1) number.insert(static_cast<std::size_t>(point), ".");
    double expected = 0;
    // The reference must have read the whole number, or its value would be no measure for the
    // scan.
    ASSERT_EQ(std::from_chars(number.data(), number.data() + number.size(), expected).ptr,
              number.data() + number.size());
    // Added after the reference value is taken, because std::from_chars accepts no plus sign.
    // Signs repeat every 7 rounds and ends every 6, so each sign meets each end within 42 rounds.
    const std::string sign = i % 7 == 0 ? "-" : i % 7 == 1 ? "+" : "";
    const Scan s = scan(sign + number + ends[static_cast<std::size_t>(i) % std::size(ends)]);
    ASSERT_TRUE(s.value.has_value()) << number;
    ASSERT_EQ(*s.value, sign == "-" ? -expected : expected) << number;
    ASSERT_EQ(s.consumed, sign.size() + number.size()) << number;
  }
}

TEST(NumberScan, AcceptsInfinityAndNanInAnyCase) {
  struct Case {
    const char* text;
    bool isNan;
    bool negative;
    std::size_t consumed;
  };
  // What follows a complete word is left unread: "infx" and "nan(123)" both take 3 characters.
  // Only the full "infinity" takes 8.
  const Case cases[] = {
      {"inf", false, false, 3},       {"INF", false, false, 3},       {"-Inf", false, true, 4},
      {"infinity", false, false, 8},  {"InFiNiTy!", false, false, 8}, {"infx", false, false, 3},
      {"nan", true, false, 3},        {"-NaN", true, true, 4},        {"nan(123)", true, false, 3},
      {"NANA", true, false, 3},       {"+nan", true, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Scan s = scan(c.text);
    ASSERT_TRUE(s.value.has_value());
    EXPECT_EQ(std::isnan(*s.value), c.isNan);
    EXPECT_EQ(std::isinf(*s.value), !c.isNan);
    // A NaN equals nothing, itself included, so its sign can be told only from the sign bit.
    EXPECT_EQ(std::signbit(*s.value), c.negative);
    EXPECT_EQ(s.consumed, c.consumed);
  }
}

TEST(NumberScan, RejectsTextsThatOnlyBeginANumber) {
  // A started exponent or word isn't cut back to the shorter item before it: "1e" doesn't give 1,
  // nor "infi" infinity. White space is rejected too, so a caller has to skip it first. The byte
  // 0xB1 is '1' with its top bit set and must not pass for a digit.
  for (const char* text : {"", "-", "+", ".", "-.", "+.e5", "1e", "1E+", "1e-x", "2.5e", "in", "infi",
                           "infin", "infinit", "na", "n", "abc", " 5", "\t5", "--5", "e5", "\xB1" "5"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(scan(text).value.has_value());
  }
}

TEST(NumberScan, ClassifiesBytesAsUnsigned) {
  for (int c = 0; c < 256; ++c) {
    // Where char is signed, the values from 128 up become negative here, and they must still be
    // classified as neither white space nor blank.
    const char byte = static_cast<char>(c);
    // The range 9 to 13 runs from tab to carriage return. Of these only the tab is also a blank,
    // so a line end counts as white space but not as blank.
    const bool white = c == ' ' || (c >= 9 && c <= 13);
    EXPECT_EQ(isWhiteSpace(byte), white) << c;
    EXPECT_EQ(isBlank(byte), c == ' ' || c == '\t') << c;
  }
}

}  // namespace
}  // namespace tollvane
