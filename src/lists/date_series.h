// A series of dates: besides the comparison of its first and last list, the
// rank and the price of each row's code in every list between them.
//
// The rows are those of the comparison: the lines of the last list, in rank
// order (row r is rank r), and then the dropped lines of the first. The last
// list is held as a table with its code index, so that a line of a middle
// list finds the row of its code; each middle date keeps a rank and a price
// for every row (12 bytes), put there by the first line of the middle list
// with the row's code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <deque>
#include <vector>

#include "lists/code_index.h"
#include "lists/share_table.h"
#include "platform/zero_block.h"

namespace tollvane {

class DateSeries {
 public:
  // A row's code on a middle date: its rank there, 0 where the list lacks
  // the code, and its price.
  struct Point {
    std::uint32_t rank;
    double price;
  };

  // The series of the first list in `first`, indexed by `firstIndex`; both
  // must outlive it. Throws std::bad_alloc.
  DateSeries(ShareTable& first, const CodeIndex& firstIndex, std::size_t firstCount)
      : first_(first), firstIndex_(firstIndex), firstCount_(firstCount) {}

  // The table to read the last list into, each line in the slot of its
  // rank, as the walk over it scans them.
  ShareTable& lastTable() { return last_; }

  // Once the last list's `lastCount` lines are in its table: indexes them,
  // marks the slots of the first list that they match, as the walk over
  // the last list will, and numbers the rows of the dropped lines. Throws
  // std::bad_alloc.
  void indexLast(std::size_t lastCount);

  // Makes room for the points of one more middle date. Throws
  // std::bad_alloc.
  void addMiddleDate();
  std::size_t middleDates() const { return ranks_.size(); }

  // The row of a code that the last list holds first in slot `lastSlot`
  // and the first list in slot `firstSlot` (0 where a list lacks it): the
  // last list's line, or else the first list's line when it was dropped;
  // 0 for none.
  std::size_t rowOfCode(std::size_t lastSlot, std::size_t firstSlot) const {
    if (lastSlot != 0) return lastSlot;
    return firstSlot == 0 || (*dropped_)[firstSlot] == 0 ? 0 : lastCount_ + (*dropped_)[firstSlot];
  }
  // Sets the point of row `row` on middle date `date` unless it has one.
  void setIfNone(std::size_t date, std::size_t row, std::uint32_t rank, double price) {
    if (row == 0 || ranks_[date][row] != 0) return;
    ranks_[date][row] = rank;
    prices_[date][row] = price;
  }
  Point point(std::size_t date, std::size_t row) const { return {ranks_[date][row], prices_[date][row]}; }

  // The row of the last list's line of rank `rank`: that of the first line
  // with its code; 0 (no points) for a rank beyond the lines read.
  std::size_t rowOfLater(std::uint32_t rank) const {
    return rank == 0 || rank > lastCount_ ? 0 : lastIndex_->findCodeOf(last_, rank).slot;
  }
  // The number of lines of the last list as it was read.
  std::size_t lastCount() const { return lastCount_; }
  // The row of the first list's dropped line in slot `slot`: that of the
  // first line with its code.
  std::size_t rowOfDropped(std::size_t slot) const {
    return rowOfCode(0, firstIndex_.findCodeOf(first_, slot).slot);
  }

  const ShareTable& last() const { return last_; }
  const CodeIndex& lastIndex() const { return *lastIndex_; }
  const ShareTable& first() const { return first_; }
  const CodeIndex& firstIndex() const { return firstIndex_; }

 private:
  ShareTable& first_;
  const CodeIndex& firstIndex_;
  std::size_t firstCount_;
  ShareTable last_;
  std::size_t lastCount_ = 0;
  std::optional<CodeIndex> lastIndex_;
  // For each slot of the first list that is the first of its code and
  // dropped, its number among those (from 1); 0 for every other slot.
  std::optional<ZeroBlock<std::uint32_t>> dropped_;
  std::size_t rows_ = 0;
  std::deque<ZeroBlock<std::uint32_t>> ranks_;
  std::deque<ZeroBlock<double>> prices_;
};

}  // namespace tollvane
