// Indexing the last list of a series and keeping the points of its middle
// dates.
#include "lists/date_series.h"

#include "lists/code_match.h"
#include "lists/dropped_lines.h"

namespace tollvane {

void DateSeries::indexLast(std::size_t lastCount) {
  lastCount_ = lastCount;
  lastIndex_.emplace(lastCount);
  lastIndex_->add(last_);
  const CodeMatch firstMatch(firstIndex_, first_);
  for (std::size_t slot = 1; slot <= lastCount; ++slot) {
    const std::size_t match = last_.hasFullTexts() ? firstMatch.find(last_.indexedCode(slot)).slot
                                                   : firstMatch.find(last_[slot].code).slot;
    if (match != 0) first_.markMatched(match);
  }
  dropped_.emplace(firstCount_ + 1);
  std::uint32_t dropped = 0;
  for (std::size_t slot = 1; slot <= firstCount_; ++slot) {
    // Only the first slot of a code gets a row number of its own; a later
    // one with the same code shares it.
    if (firstIndex_.findCodeOf(first_, slot).slot == slot && wasDropped(first_, firstIndex_, slot)) {
      (*dropped_)[slot] = ++dropped;
    }
  }
  rows_ = lastCount + dropped;
}

void DateSeries::addMiddleDate() {
  ranks_.emplace_back(rows_ + 1);
  try {
    prices_.emplace_back(rows_ + 1);
  } catch (...) {
    ranks_.pop_back();
    throw;
  }
}

}  // namespace tollvane
