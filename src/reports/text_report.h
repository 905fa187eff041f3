// The text report "TOLLVANE.PRN": the period header, then one line in fixed
// columns for every later-list line, the decimal commas of the later prices
// in column 44 and of the earlier prices in column 57.
#pragma once

#include <cstdint>

#include "lists/ranking_row.h"
#include "platform/text_writer.h"

namespace tollvane {

inline constexpr const char* kTextReportName = "TOLLVANE.PRN";

// Writes the "Period: dd-mm-yyyy/dd-mm-yyyy" line and an empty line.
void writeTextHeader(TextWriter& report, std::int32_t earlierDate, std::int32_t laterDate);

// Writes the row's line: ranks, name, later price, earlier price.
void writeTextLine(TextWriter& report, const RankingRow& row);

}  // namespace tollvane
