// A later-list row as the page and the CSV show it, the files that the run
// writes besides the two reports when an option asks for them.
#pragma once

#include <cstddef>

#include "lists/date_series.h"
#include "lists/ranking_row.h"
#include "reports/point_number.h"

namespace tollvane {

// A later-list row and its number texts read with a decimal point, found
// once for all the files.
struct ExtraRow {
  const RankingRow& row;
  PointNumber price;
  PointNumber earlierPrice;  // empty on an unmatched row
  PointNumber change;        // empty where the reports show seven hyphens
  // In a series of dates, the series and the row's number in it.
  const DateSeries* series = nullptr;
  std::size_t seriesRow = 0;
};

}  // namespace tollvane
