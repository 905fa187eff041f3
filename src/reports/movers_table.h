// The movers table that ends the HTML report: every matched later-list line
// is recorded as a mover entry (its rank shift and name) in the mover fields
// of the next slot of the share table; after the walk the entries are put in
// three orders and the first twenty of each are shown side by side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lists/share_table.h"
#include "platform/text_writer.h"

namespace tollvane {

inline constexpr std::size_t kMoverRows = 20;

// Records a mover entry in slot `moverCount` + 1 and advances `moverCount`:
// the shift `laterRank` - `earlierRank` in its three shift fields and slot
// 0's name in its three name fields. Grows the table when the slot is not
// there yet; throws std::bad_alloc when it cannot.
void recordMover(ShareTable& table, std::size_t& moverCount, std::uint32_t laterRank,
                 std::uint32_t earlierRank);

// Orders slots 1 to `moverCount`, each sort stable:
// 1. whole records, descending by the absolute value of shiftAbs, so the
//    earlier-list fields (earlierRank among them) travel with the Abs pair;
// 2. only the pair shiftRight/nameRight, descending by shiftRight;
// 3. only the pair shiftLeft/nameLeft, ascending by shiftLeft.
void sortMovers(ShareTable& table, std::size_t moverCount);

// Writes the movers table, always twenty rows from slots 1 to 20, and the
// closing line of the document.
void writeMoversTable(TextWriter& report, const ShareTable& table);

}  // namespace tollvane
