// A later-list row as the page and the CSV show it, the files that the run
// writes besides the two reports when an option asks for them.
#pragma once

#include "lists/number_text.h"
#include "lists/ranking_row.h"

namespace tollvane {

// A later-list row and its number texts with a decimal point, made once
// for all the files.
struct ExtraRow {
  const RankingRow& row;
  NumberText price;
  NumberText earlierPrice;  // empty on an unmatched row
  NumberText change;        // empty where the reports show seven hyphens
};

}  // namespace tollvane
