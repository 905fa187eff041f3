// Tests of the price and change texts with their decimal commas.
#include "lists/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace tollvane {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Negating a NaN flips only its sign bit, and that bit is what the "-nan" rows rely on. A NaN
// equals nothing, itself included, so these cases are checked through their texts.
const double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(PriceText, DropsTrailingZerosToTwoDecimals) {
  struct Case {
    double price;
    const char* text;
  };
  // The texts follow rounding to three decimals, after which only a zero in the third place goes:
  // 9.9995 becomes 10,000 and then 10,00, while 10.125 keeps all three. A minus sign survives
  // rounding to zero. For 2 to the power of 60 the last digits are zeros, not the exact 6976.
  const Case cases[] = {
      {12.5, "12,50"},       {7, "7,00"},          {3.14159, "3,142"},  {0, "0,00"},
      {100, "100,00"},       {0.05, "0,05"},       {1234.5678, "1234,568"},
      {-2.5, "-2,50"},       {12.3455, "12,346"},  {9.9995, "10,00"},   {10.125, "10,125"},
      {-0.0, "-0,00"},       {-0.0001, "-0,00"},   {2.675, "2,675"},    {0.0005, "0,001"},
      {1152921504606846976.0, "1152921504606847000,00"},
      {kInf, "infinity"},    {-kInf, "-infinity"}, {kNan, "nan"},       {-kNan, "-nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatPriceText(c.price).view(), c.text);
  }
}

TEST(PriceText, KeepsTextsLongerThanFifteenCharactersWhole) {
  EXPECT_EQ(formatPriceText(123456789012345.5).view(), "123456789012345,50");
  // One minus sign, 301 digits before the comma, then the comma and two decimals: 305 characters.
  EXPECT_EQ(formatPriceText(-1e300).size(), 1u + 301u + 3u);
}

TEST(ChangeText, RoundsThePercentageToHundredthsHalfUpwards) {
  struct Case {
    double earlier;
    double later;
    const char* text;
  };
  // Ties go towards plus infinity, not away from zero: 17 / 800 is 2.125 % and gives 2,13%, but
  // -2.125 % gives -2,12%.
  const Case cases[] = {
      {50, 55, "10,00%"},   {3, 2, "-33,33%"},   {3, 1, "-66,67%"},   {800, 817, "2,13%"},
      {800, 783, "-2,12%"}, {40, 40, "0,00%"},   {10.125, 9.5, "-6,17%"}, {10, 12.5, "25,00%"},
      {100, 99.996, "0,00%"},  // -0.004 rounds to zero without a sign
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatChangeText(priceChange(c.earlier, c.later)).view(), c.text);
  }
}

TEST(ChangeText, UsesA64BitSignificandInTheFirstStep) {
  // These changes are exact ties (-34.375 %, 9.375 %) that the first step
  // misses slightly in either direction; a 64-bit significand and plain
  // doubles miss them on opposite sides and print different hundredths.
  EXPECT_EQ(formatChangeText(priceChange(0.32, 0.21)).view(), "-34,38%");  // doubles: -34,37%
  // Exact ties rounded half upwards would give -34,37% and 9,38%. Both expected texts are a
  // hundredth lower because the first step lands just below each tie.
  EXPECT_EQ(formatChangeText(priceChange(0.32, 0.35)).view(), "9,37%");    // doubles: 9,38%
}

struct ChangeCase {
  const char* name;
  double earlier;
  double later;
  const char* text;
};

template <std::size_t N>
void expectChangeTexts(const ChangeCase (&cases)[N]) {
  for (const ChangeCase& c : cases) {
    // Many rows expect the same hyphens, so the name, not the text, identifies a failing row.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatChangeText(priceChange(c.earlier, c.later)).view(), c.text);
  }
}

TEST(ChangeText, HandlesPricesWhereNoChangeCanBeComputed) {
  // A zero earlier price gives hyphens even against NaN. Finite prices whose result overflows do
  // too: 1e307 times 100 exceeds the range of a double. An infinite later price against a finite
  // earlier one still has a change and keeps its percent sign.
  const ChangeCase cases[] = {
      {"earlier price zero", 0, 5, "-------"},
      {"earlier price negative zero", -0.0, 5, "-------"},
      {"both zero", 0, 0, "-------"},
      {"zero and NaN", 0, kNan, "-------"},
      {"both infinite", kInf, -kInf, "-------"},
      {"quotient overflows", 1e-300, 1e300, "-------"},
      {"percentage overflows in the second step", 1, 1e307, "-------"},
      {"later price infinite", 5, kInf, "infinity%"},
      {"later price minus infinity", 5, -kInf, "-infinity%"},
      {"earlier price infinite", kInf, 5, "-100,00%"},
      {"later NaN", 5, kNan, "nan%"},
      {"later negative NaN", 5, -kNan, "-nan%"},
      {"earlier negative NaN", -kNan, 5, "-nan%"},
      {"both NaN, the later sign counts", -kNan, kNan, "nan%"},
      {"both NaN, later negative", kNan, -kNan, "-nan%"},
  };
  expectChangeTexts(cases);
}

TEST(ChangeText, FollowsThePriceMovementFromANegativeEarlierPrice) {
  // The difference is taken relative to the magnitude of the earlier price, so a rise is positive:
  // from -37.63 to 12.5 it is 50.13 / 37.63, or 133,22%.
  const ChangeCase cases[] = {
      {"negative to positive", -37.63, 12.5, "133,22%"},
      {"negative to more negative", -5, -10, "-100,00%"},
      {"negative to less negative", -4, -2, "50,00%"},
      {"negative to zero", -4, 0, "100,00%"},
      {"negative to negative zero", -4, -0.0, "100,00%"},
      {"unchanged negative", -4, -4, "0,00%"},
      {"negative to infinity", -5, kInf, "infinity%"},
      {"negative to minus infinity", -5, -kInf, "-infinity%"},
      {"minus infinity to a price", -kInf, 5, "100,00%"},
      {"minus infinity to minus infinity", -kInf, -kInf, "-------"},
      {"negative to NaN", -5, kNan, "nan%"},
      {"negative to negative NaN", -5, -kNan, "-nan%"},
      {"quotient overflows", -1e-300, 1e300, "-------"},
      {"positive to negative is unchanged", 4, -2, "-150,00%"},
  };
  expectChangeTexts(cases);
}

TEST(PriceChange, IsTheValueTheTextIsRoundedFrom) {
  // The value leads the page's summary, so it has the text's sign and is
  // missing exactly where the text has hyphens.
  struct Case {
    double earlier;
    double later;
    std::optional<double> change;
  };
  const Case cases[] = {
      {50, 55, 10}, {-5, -10, -100}, {-4, -2, 50}, {4, -2, -150},
      {3, 1, -66.666666666666671},  {0, 5, {}},      {1e-300, 1e300, {}},   {1, 1e307, {}},
      {kInf, -kInf, {}},            {5, kInf, kInf}, {kInf, 5, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.earlier) + " to " + std::to_string(c.later));
    const std::optional<double> change = priceChange(c.earlier, c.later);
    // This must be an ASSERT: going on after a mismatch could dereference an empty optional below.
    ASSERT_EQ(change.has_value(), c.change.has_value());
    if (c.change) {
      EXPECT_DOUBLE_EQ(*change, *c.change);
    }
    // Comparing two truth values checks both directions: hyphens for a missing change, and no
    // hyphens for a present one.
    EXPECT_EQ(formatChangeText(change).view() == "-------", !c.change.has_value());
  }
}

TEST(DecimalComma, ReplacesOnlyTheLastPoint) {
  NumberText text("1.2.3");
  toDecimalComma(text, '.', ',');
  EXPECT_EQ(text.view(), "1.2,3");
  NumberText none("nan");
  // Texts without a point must pass through unchanged.
  toDecimalComma(none, '.', ',');
  EXPECT_EQ(none.view(), "nan");
}

}  // namespace
}  // namespace tollvane
