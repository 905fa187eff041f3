// The figures of a comparison that its page shows: how many rows and
// matches, the shares that rose, fell, gained and lost the most, and the
// counts of its two pictures, the price changes and the rank moves.
#pragma once

#include <cstdint>
#include <string>

#include "lists/change_distribution.h"
#include "lists/line_scan.h"
#include "lists/list_text.h"
#include "lists/rank_grid.h"
#include "lists/ranking_row.h"

namespace tollvane {

// The share that leads one line of the summary.
struct SummaryLeader {
  bool found = false;
  char name[kNameWidth + 1] = {};  // as in the list
  std::uint32_t earlierRank = 0;
  std::uint32_t laterRank = 0;
  std::uint32_t places = 0;  // rank moves
  double change = 0;         // price moves, in percent, before rounding
  // A delimited line's whole name, which the page shows.
  bool delimited = false;
  std::string fullName;

  ListText shownName() const { return delimited ? ListText{fullName, true} : ListText::ofField(name, kNameWidth); }
};

class ComparisonSummary {
 public:
  // Counts one later-list row. Of equal leaders the first wins, as in the
  // movers.
  void record(const RankingRow& row);

  // Takes in the figures of `block`, whose rows come after every row here,
  // as if they had been recorded one by one.
  void append(const ComparisonSummary& block);

  std::uint32_t rows() const { return rows_; }
  std::uint32_t matched() const { return matched_; }
  const SummaryLeader& rise() const { return rise_; }
  const SummaryLeader& fall() const { return fall_; }
  const SummaryLeader& gain() const { return gain_; }
  const SummaryLeader& loss() const { return loss_; }
  const ChangeDistribution& changes() const { return changes_; }
  const RankGrid& ranks() const { return ranks_; }

 private:
  std::uint32_t rows_ = 0;
  std::uint32_t matched_ = 0;
  SummaryLeader rise_;
  SummaryLeader fall_;
  SummaryLeader gain_;
  SummaryLeader loss_;
  ChangeDistribution changes_;
  RankGrid ranks_;
};

// The places a row's rank moved, either way.
inline std::uint32_t rankPlaces(const RankingRow& row) {
  return row.earlierRank > row.laterRank ? row.earlierRank - row.laterRank : row.laterRank - row.earlierRank;
}

}  // namespace tollvane
