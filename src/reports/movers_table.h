// The movers table that ends the HTML report: the first twenty mover
// entries of each of three orders (lists/top_movers.h), side by side.
#pragma once

#include "lists/share_table.h"
#include "lists/top_movers.h"
#include "platform/text_writer.h"

namespace tollvane {

// Writes the movers table, always twenty rows, and the closing line of the
// document. Row m up to top's shown entries shows the m-th entry of each
// order, its Direction tooltip the earlierRank of slot `recording` of the Abs
// entry (0 beyond the table). A row beyond them shows an empty entry, shift
// 0 and no name, with slot m's earlierRank.
void writeMoversTable(TextWriter& report, const ShareTable& table, const TopMovers& top);

}  // namespace tollvane
