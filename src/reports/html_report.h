// The HTML report "tollvane.html" from its first line through the end of the
// ranking table: the head, a header row before every 25 rows, and one row for
// every later-list line with an arrow for the rank and one for the price.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lists/ranking_row.h"
#include "platform/text_writer.h"

namespace tollvane {

inline constexpr const char* kHtmlReportName = "tollvane.html";

// An arrow cell's image, beside the page, and its height in pixels, both as
// the cell's attributes give them.
struct Arrow {
  CheckedText image;
  CheckedText height;
};

inline constexpr Arrow kUpArrow{{"up.gif"}, {"14"}};
inline constexpr Arrow kDownArrow{{"down.gif"}, {"14"}};
inline constexpr Arrow kEqualArrow{{"equal.gif"}, {"12"}};

// The rank arrow: up for an unmatched row or a rank that rose (a smaller
// rank number), down for one that fell, equal for an unchanged rank.
Arrow rankArrow(const RankingRow& row);

// The price arrow: down when the later price is less than the earlier one,
// equal when they are equal, up otherwise (also when a price is NaN and for
// an unmatched row).
Arrow priceArrow(const RankingRow& row);

// Writes the document head through the start of the ranking table.
void writeHtmlHead(TextWriter& report, std::size_t entryCount);

// True for the rows that a header row stands before: 1, 26, 51, ...
inline bool needsHeaderRow(std::uint32_t laterRank) { return (laterRank - 1) % 25 == 0; }

// Writes the column header row, the later date left of the earlier date.
void writeHeaderRow(TextWriter& report, std::int32_t earlierDate, std::int32_t laterDate);

// Writes the row of one later-list line.
void writeRankingRow(TextWriter& report, const RankingRow& row);

// Writes the start of a table. The ranking table and the movers table begin
// alike.
void writeTableStart(TextWriter& report);

// Writes the end of a table, which also closes the document. The ranking
// table and the movers table end alike, so the document is closed twice.
void writeTableEnd(TextWriter& report);

}  // namespace tollvane
