// Tests of the price picture's figures: which bin a row's change falls in,
// as the table shows the change, and the median of the changes.
#include "lists/change_distribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace tollvane {
namespace {

// The row of a share in both lists (or a new one, `matched` false) with
// these prices.
RankingRow rowOf(double earlierPrice, double laterPrice, bool matched = true) {
  static LaterLine line{};
  std::strncpy(line.code, "C", sizeof line.code);
  line.price = laterPrice;
  return makeRankingRow(1, line, {matched ? std::size_t{1} : 0, earlierPrice});
}

// Where one row lands: "gain N", "loss N", "unchanged" or "uncounted", or
// "" when it is not recorded.
std::string placeOf(const ChangeDistribution& changes) {
  for (int bin = 0; bin <= ChangeDistribution::kBinsEachWay; ++bin) {
    if (changes.gains(bin) == 1) return "gain " + std::to_string(bin);
    if (changes.losses(bin) == 1) return "loss " + std::to_string(bin);
  }
  if (changes.unchanged() == 1) return "unchanged";
  if (changes.uncounted() == 1) return "uncounted";
  return "";
}

TEST(ChangeDistribution, PutsAChangeInTheBinOfItsTextAndItsSideByThePrices) {
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double earlier;
    double later;
    const char* place;
  };
  const Case cases[] = {
      {100, 100.994, "gain 0"},      // +0.99 %
      {100, 100.996, "gain 1"},      // +1.00 % as the table shows it
      {100, 100.0004, "gain 0"},     // +0.00 %
      {100, 99.9996, "loss 0"},      // 0.00 %, but the price fell
      {100, 100, "unchanged"},
      {100, 119.99, "gain 19"},
      {100, 120, "gain 20"},         // the open bin holds 20 % itself
      {100, 350, "gain 20"},
      {100, 80.01, "loss 19"},
      {100, 80, "loss 20"},
      {2, infinity, "gain 20"},
      {-5, -10, "loss 20"},          // -100 %
      {-37.63, 12.5, "gain 20"},     // +133.22 %: a rise from a negative price
      {0, 5, "uncounted"},           // no change can be computed
      {1, std::nan(""), "uncounted"},
      {std::nan(""), std::nan(""), "uncounted"},
      {infinity, infinity, "uncounted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.earlier) + " to " + std::to_string(c.later));
    ChangeDistribution changes;
    changes.record(rowOf(c.earlier, c.later));
    EXPECT_EQ(placeOf(changes), c.place);
    EXPECT_EQ(changes.counted(), std::string(c.place) == "uncounted" ? 0u : 1u);
  }
  ChangeDistribution none;
  none.record(rowOf(0, 5, false));
  EXPECT_EQ(placeOf(none), "");
}

// The hundredths are those of the change text, rounded the same way.
TEST(ChangeDistribution, CountsTheHundredthsThatTheChangeTextShows) {
  for (const double change : {0.004, 0.005, 0.0149, 0.995, 0.996, -0.004, -0.005, -0.006, 19.994, 19.995, -19.995,
                              2.675, 1e-9, -1e-9}) {
    SCOPED_TRACE(change);
    std::string text(formatChangeText(change).view());
    text.erase(text.find(','), 1);
    text.pop_back();  // the "%"
    EXPECT_EQ(shownHundredths(change), std::stod(text));
  }
}

TEST(ChangeDistribution, MedianIsExactWithinTheBinsAndABoundBeyond) {
  using Kind = ChangeMedian::Kind;
  struct Case {
    std::vector<double> changes;  // in percent, from a price of 100
    Kind kind;
    std::int64_t twiceHundredths;
  };
  const Case cases[] = {
      {{}, Kind::kNone, 0},
      {{1}, Kind::kExact, 200},
      {{2, 1}, Kind::kExact, 300},                // the mean of the middle two
      {{-3, 0, 5}, Kind::kExact, 0},              // the unchanged count as 0
      {{0.25, 0.5}, Kind::kExact, 75},            // halfway between hundredths: +0.375 %
      {{-0.5, -0.25}, Kind::kExact, -75},
      {{-30, 5, 30}, Kind::kExact, 1000},
      {{20, 20}, Kind::kExact, 4000},             // 20 % itself is exact
      {{30, 40, 50}, Kind::kAbove, 4000},         // beyond +20 %
      {{10, 30}, Kind::kAbove, 3000},             // above the mean of +10 % and +20 %
      {{-30, -40}, Kind::kBelow, -4000},
      {{-30, -10}, Kind::kBelow, -3000},
      {{-30, 30}, Kind::kUnknown, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.changes));
    ChangeDistribution changes;
    for (const double change : c.changes) changes.record(rowOf(100, 100 + change));
    const ChangeMedian median = changes.median();
    EXPECT_EQ(median.kind, c.kind);
    EXPECT_EQ(median.twiceHundredths, c.twiceHundredths);
  }
}

}  // namespace
}  // namespace tollvane
