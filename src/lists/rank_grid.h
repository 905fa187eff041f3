// Rank then against rank now of the shares in both lists, counted in a grid
// of at most kMaxCells x kMaxCells cells for the page's picture, and how
// many rose, fell and kept their rank.
#pragma once

#include <array>
#include <cstdint>

#include "lists/ranking_row.h"

namespace tollvane {

class RankGrid {
 public:
  static constexpr std::uint32_t kMaxCells = 64;

  // Counts a later-list row that is in both lists; a new share is not
  // recorded. The cells grow (by doubling the ranks that each one holds)
  // to take a rank beyond the last.
  void record(const RankingRow& row);

  // Takes in the counts of `block`, in cells as large as the larger of the
  // two. Cells hold ranks in aligned powers of two, so the counts are those
  // of recording every row into cells of that size, in any order.
  void append(const RankGrid& block);

  // Makes the cells large enough that `ranks` ranks fit kMaxCells of them.
  void fitTo(std::uint32_t ranks);

  // The ranks that each cell holds: cell i holds ranks i * ranksPerCell() + 1
  // to (i + 1) * ranksPerCell(). A power of two.
  std::uint32_t ranksPerCell() const { return ranksPerCell_; }
  // The rows whose earlier rank lies in cell `earlierCell` and whose later
  // rank lies in cell `laterCell`.
  std::uint32_t count(std::uint32_t earlierCell, std::uint32_t laterCell) const {
    return counts_[earlierCell * kMaxCells + laterCell];
  }

  std::uint32_t rose() const { return rose_; }
  std::uint32_t fell() const { return fell_; }
  std::uint32_t kept() const { return kept_; }

 private:
  // Merges cells until each holds `ranksPerCell` ranks.
  void coarsen(std::uint32_t ranksPerCell);

  std::uint32_t ranksPerCell_ = 1;
  std::array<std::uint32_t, kMaxCells * kMaxCells> counts_{};
  std::uint32_t rose_ = 0;
  std::uint32_t fell_ = 0;
  std::uint32_t kept_ = 0;
};

}  // namespace tollvane
