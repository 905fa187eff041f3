// STAND-IN, to be dropped when the selection of the top movers replaces the
// full sorts of the movers table: the same interface, so that the page can
// be built on it now.
#pragma once

#include <cstddef>

#include "lists/share_table.h"
#include "reports/movers_table.h"

namespace tollvane {

// The slots where the first mover entries of each order were recorded: a
// slot k's nameAbs/shiftAbs are the entry recorded in slot k.
struct TopMovers {
  std::size_t shown;  // min(kMoverRows, moverCount)
  std::size_t abs[kMoverRows];
  std::size_t right[kMoverRows];
  std::size_t left[kMoverRows];
};

// Selects the first `shown` entries of the three orders from slots 1 to
// `moverCount`, as recorded (before sortMovers): by the absolute shift, by
// the shift descending and by the shift ascending; equal keys in recording
// order.
TopMovers selectTopMovers(const ShareTable& table, std::size_t moverCount);

}  // namespace tollvane
