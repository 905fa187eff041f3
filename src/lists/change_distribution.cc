// Counting the price changes of the shares in both lists for the page's picture.
#include "lists/change_distribution.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tollvane {

double shownHundredths(double change) { return std::floor(change * 100 + 0.5); }

void ChangeDistribution::record(const RankingRow& row) {
  if (!row.matched()) return;
  if (!row.change || std::isnan(*row.change)) {
    ++uncounted_;
    return;
  }
  if (row.laterPrice == row.earlierPrice) {
    ++unchanged_;
    return;
  }
  // The side comes from the prices, as the table's arrows do; the size from
  // the change the table shows.
  const double size = std::fabs(shownHundredths(*row.change));
  const std::size_t index =
      size > kExactHundredths ? kExactHundredths + 1 : static_cast<std::size_t>(size);
  ++(row.laterPrice > row.earlierPrice ? gains_ : losses_)[index];
}

void ChangeDistribution::append(const ChangeDistribution& block) {
  for (std::size_t i = 0; i < gains_.size(); ++i) {
    gains_[i] += block.gains_[i];
    losses_[i] += block.losses_[i];
  }
  unchanged_ += block.unchanged_;
  uncounted_ += block.uncounted_;
}

std::uint32_t ChangeDistribution::sum(const Counts& counts) {
  return std::accumulate(counts.begin(), counts.end(), std::uint32_t{0});
}

std::uint32_t ChangeDistribution::binOf(const Counts& counts, int bin) {
  if (bin < 0 || bin > kBinsEachWay) return 0;
  const auto first = static_cast<std::size_t>(bin) * 100;
  const std::size_t end = bin == kBinsEachWay ? counts.size() : first + 100;
  return std::accumulate(counts.begin() + static_cast<std::ptrdiff_t>(first),
                         counts.begin() + static_cast<std::ptrdiff_t>(end), std::uint32_t{0});
}

std::int64_t ChangeDistribution::at(std::uint32_t index) const {
  constexpr auto kBeyond = static_cast<std::int64_t>(kExactHundredths) + 1;
  // In order: the losses from the largest, the zeros (losses and gains that
  // the table shows as 0.00, and the unchanged), the gains from the smallest.
  std::uint32_t seen = 0;
  for (std::int64_t size = kBeyond; size >= 1; --size) {
    seen += losses_[static_cast<std::size_t>(size)];
    if (index < seen) return -size;
  }
  seen += losses_[0] + unchanged_ + gains_[0];
  if (index < seen) return 0;
  for (std::int64_t size = 1; size < kBeyond; ++size) {
    seen += gains_[static_cast<std::size_t>(size)];
    if (index < seen) return size;
  }
  return kBeyond;
}

ChangeMedian ChangeDistribution::median() const {
  const std::uint32_t count = counted();
  if (count == 0) return {};
  constexpr auto kBound = static_cast<std::int64_t>(kExactHundredths);
  const std::int64_t low = at((count - 1) / 2);
  const std::int64_t high = at(count / 2);
  if (low < -kBound && high > kBound) return {ChangeMedian::Kind::kUnknown, 0};
  // A middle change beyond an end is known only to lie beyond it: the end
  // stands in for it, and the median lies beyond the mean with it.
  if (high > kBound) return {ChangeMedian::Kind::kAbove, std::clamp(low, -kBound, kBound) + kBound};
  if (low < -kBound) return {ChangeMedian::Kind::kBelow, std::clamp(high, -kBound, kBound) - kBound};
  return {ChangeMedian::Kind::kExact, low + high};
}

}  // namespace tollvane
