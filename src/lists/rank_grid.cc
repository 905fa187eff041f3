// Counting rank then against rank now in a grid for the page's picture.
#include "lists/rank_grid.h"

#include <algorithm>

namespace tollvane {

void RankGrid::record(const RankingRow& row) {
  if (!row.matched()) return;
  if (row.earlierRank > row.laterRank) ++rose_;
  if (row.earlierRank < row.laterRank) ++fell_;
  if (row.earlierRank == row.laterRank) ++kept_;
  // This comes before the count because it may change ranksPerCell_; at one rank a cell, rank 65
  // would give cell 64, past the last.
  fitTo(std::max(row.earlierRank, row.laterRank));
  // With 4 ranks a cell, earlier rank 200 and later rank 5 give row 49, column 1: index 3137.
  ++counts_[(row.earlierRank - 1) / ranksPerCell_ * kMaxCells + (row.laterRank - 1) / ranksPerCell_];
}

void RankGrid::append(const RankGrid& block) {
  if (block.ranksPerCell_ == ranksPerCell_) {
    for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] += block.counts_[i];
  } else {
    // Cells can only be merged, so the finer side is coarsened, on a copy since `block` is const.
    RankGrid other = block;
    const std::uint32_t size = std::max(ranksPerCell_, block.ranksPerCell_);
    coarsen(size);
    other.coarsen(size);
    for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] += other.counts_[i];
  }
  rose_ += block.rose_;
  fell_ += block.fell_;
  kept_ += block.kept_;
}

void RankGrid::fitTo(std::uint32_t ranks) {
  // The product below is 64-bit: at size 2^26 it reaches 2^32, which 32 bits would wrap to 0.
  std::uint32_t size = ranksPerCell_;
  while (std::uint64_t{size} * kMaxCells < ranks) size *= 2;
  if (size != ranksPerCell_) coarsen(size);
}

void RankGrid::coarsen(std::uint32_t ranksPerCell) {
  if (ranksPerCell <= ranksPerCell_) return;
  // Exact, both sizes being powers of two.
  const std::uint32_t factor = ranksPerCell / ranksPerCell_;
  std::array<std::uint32_t, kMaxCells * kMaxCells> merged{};
  for (std::uint32_t earlier = 0; earlier < kMaxCells; ++earlier) {
    for (std::uint32_t later = 0; later < kMaxCells; ++later) {
      // With factor 2, cells 2 and 3 both go to 1, so four counts add up in one.
      merged[earlier / factor * kMaxCells + later / factor] += counts_[earlier * kMaxCells + later];
    }
  }
  counts_ = merged;
  ranksPerCell_ = ranksPerCell;
}

}  // namespace tollvane
