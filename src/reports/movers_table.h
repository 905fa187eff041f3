// The movers table that ends the HTML report: every matched later-list line
// is recorded as a mover entry (its rank shift and name) in the mover fields
// of the next slot of the share table; after the walk the first twenty
// entries of each of three orders are shown side by side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lists/share_table.h"
#include "platform/text_writer.h"

namespace tollvane {

inline constexpr std::size_t kMoverRows = 20;

// Records a mover entry in slot `moverCount` + 1 and advances `moverCount`:
// the shift `laterRank` - `earlierRank` in its moverShift and slot 0's name
// in its moverName. Grows the table when the slot is not there yet; throws
// std::bad_alloc when it cannot.
void recordMover(ShareTable& table, std::size_t& moverCount, std::uint32_t laterRank,
                 std::uint32_t earlierRank);

// The first kMoverRows entries of each order, as the slots (1 to
// moverCount) where those mover entries were recorded; only the first
// `shown` = min(moverCount, kMoverRows) of each array are set.
struct TopMovers {
  std::size_t shown;
  std::size_t abs[kMoverRows];
  std::size_t right[kMoverRows];
  std::size_t left[kMoverRows];
};

// Selects the first entries of the three orders of slots 1 to `moverCount`,
// each stable (equal keys keep the order of recording):
// - abs: descending by the absolute value of moverShift;
// - right: descending by moverShift;
// - left: ascending by moverShift.
// One pass over the entries; nothing is allocated and the table is not
// changed.
TopMovers selectTopMovers(const ShareTable& table, std::size_t moverCount);

// Writes the movers table, always twenty rows, and the closing line of the
// document. Row m up to top.shown shows the m-th entry of each order; its
// Direction tooltip is the earlierRank of the slot where the Abs entry was
// recorded. A row beyond top.shown shows slot m, whose mover fields no entry
// wrote, with slot m's earlierRank.
void writeMoversTable(TextWriter& report, const ShareTable& table, const TopMovers& top);

}  // namespace tollvane
