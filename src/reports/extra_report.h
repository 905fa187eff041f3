// A file that the run writes besides the two reports when an option asks for
// it: the page or the CSV. The run calls its hooks in this order: writeHead
// once every file of the run exists, one writeRow for each later-list line during the walk, one writeDropped for
// each earlier-list line that no later-list line matched, writeMovers once,
// then close.
#pragma once

#include <cstdint>

#include "lists/number_text.h"
#include "lists/ranking_row.h"
#include "lists/share_table.h"
#include "reports/movers_table.h"

namespace tollvane {

// A later-list line as the extra files show it: its ranking row, its code as
// it was matched (slot 0's code) and its number texts with a decimal point
// (made once for all the files).
struct ExtraRow {
  const RankingRow& row;
  const char* code;
  NumberText price;
  NumberText earlierPrice;  // empty on an unmatched row
  NumberText change;        // empty where the reports show seven hyphens
};

class ExtraReport {
 public:
  virtual ~ExtraReport() = default;

  // What begins the file, written once every file of the run has been
  // created, so that a file that cannot be created leaves the others empty.
  virtual void writeHead() = 0;

  // One later-list line.
  virtual void writeRow(const ExtraRow& line) = 0;

  // An earlier-list line whose code no later-list line has: its slot, whose
  // number is its earlier rank.
  virtual void writeDropped(const ShareRecord& entry, std::uint32_t earlierRank) = 0;

  // The first mover entries of each order, after the walk.
  virtual void writeMovers(const TopMovers& top) = 0;

  // Writes what ends the file and closes it. Returns false when any write or
  // the close failed.
  virtual bool close() = 0;
};

}  // namespace tollvane
