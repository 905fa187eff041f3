// Which earlier-list lines the comparison dropped: those whose code no
// later-list line has.
#pragma once

#include <cstddef>

#include "lists/code_index.h"
#include "lists/share_table.h"

namespace tollvane {

// Whether earlier-list slot `slot` was dropped, once the walk has marked
// the matched slots: the first slot with its code was never matched. Only
// the first slot of a code is ever matched, so a matched slot is the first
// of its code; the index is asked only about the others, which saves a
// far-away memory read for almost every slot.
inline bool wasDropped(const ShareTable& table, const CodeIndex& index, std::size_t slot) {
  return table.earlierRank(slot) == 0 && table.earlierRank(index.findCodeOf(table, slot).slot) == 0;
}

}  // namespace tollvane
