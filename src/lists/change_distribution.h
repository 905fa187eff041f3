// The price changes of the shares in both lists as the page's picture shows
// them: how many gained, lost or kept their price, by how much in bins of
// one percent, and the median change.
#pragma once

#include <array>
#include <cstdint>

#include "lists/ranking_row.h"

namespace tollvane {

// The median of the changes in halves of a hundredth of a percent, exact
// where the middle changes lie within ChangeDistribution::kExactHundredths.
struct ChangeMedian {
  enum class Kind {
    kNone,     // no change was counted
    kExact,    // the median is twiceHundredths / 200 percent
    kAbove,    // it is larger than twiceHundredths / 200 percent
    kBelow,    // it is smaller than that
    kUnknown,  // the two middle changes lie beyond either end
  };
  Kind kind = Kind::kNone;
  std::int64_t twiceHundredths = 0;
};

class ChangeDistribution {
 public:
  // Bins of one percent on either side; the last bin of each side is open.
  static constexpr int kBinsEachWay = 20;
  // The changes are kept as exact counts of hundredths up to this size;
  // larger ones only as a count of each side.
  static constexpr std::uint32_t kExactHundredths = 2000;

  // Counts a later-list row that is in both lists and has a change that is
  // a number: a gain when its price rose, a loss when it fell, unchanged
  // when it stayed. Every other matched row counts as uncounted; a new
  // share is not recorded.
  void record(const RankingRow& row);

  // Takes in the counts of `block`. Counts add, so the order of the blocks
  // does not matter.
  void append(const ChangeDistribution& block);

  std::uint32_t gained() const { return sum(gains_); }
  std::uint32_t lost() const { return sum(losses_); }
  std::uint32_t unchanged() const { return unchanged_; }
  // The rows with a change, which the figures are of.
  std::uint32_t counted() const { return gained() + lost() + unchanged_; }
  // The matched rows without a change that is a number.
  std::uint32_t uncounted() const { return uncounted_; }

  // The gains (or losses) in bin `bin`: those whose change as the table
  // shows it, to two decimals, is at least `bin` percent and less than
  // `bin` + 1 either way; bin kBinsEachWay holds 20 percent and more.
  std::uint32_t gains(int bin) const { return binOf(gains_, bin); }
  std::uint32_t losses(int bin) const { return binOf(losses_, bin); }

  // The middle change of the counted rows in order, a loss as negative:
  // for an even count the mean of the two middle ones. Exact, since every
  // change is counted by its hundredths as the table shows them, which
  // needs a counter per hundredth rather than memory per row; a middle
  // change beyond kExactHundredths is known only to lie beyond it, and the
  // median is then given as a bound.
  ChangeMedian median() const;

 private:
  // Counts by the hundredths of a change either way, 0 to
  // kExactHundredths; the last counter holds every larger change.
  using Counts = std::array<std::uint32_t, kExactHundredths + 2>;
  static std::uint32_t sum(const Counts& counts);
  static std::uint32_t binOf(const Counts& counts, int bin);
  // The change at `index` (0-based) of the counted rows in order, in
  // hundredths; beyond either end, one more than kExactHundredths that way.
  std::int64_t at(std::uint32_t index) const;

  Counts gains_{};
  Counts losses_{};
  std::uint32_t unchanged_ = 0;
  std::uint32_t uncounted_ = 0;
};

// The hundredths of a percent that the table shows of `change`, rounded as
// formatChangeText rounds it: 0.996 is 100, -0.004 is 0, -0.006 is -1.
double shownHundredths(double change);

}  // namespace tollvane
