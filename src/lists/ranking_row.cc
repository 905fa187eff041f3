#include "lists/ranking_row.h"

namespace tollvane {

RankingRow makeRankingRow(ShareTable& table, const CodeIndex& index, std::uint32_t laterRank) {
  const ShareRecord& line = table.scratch();
  // The later price's text needs no match, so it is made while the index
  // fetches the memory of the match.
  index.prefetch(line.code);
  const NumberText laterPriceText = formatPriceText(line.laterPrice);
  const CodeIndex::Match match = index.lookup(line.code);
  if (match.slot == 0) {
    return RankingRow{laterRank, 0, line.name, line.laterPrice, 0, laterPriceText, NumberText(""),
                      NumberText(kNoChangeText)};
  }

  // The index holds the earlier price, so the matched slot is only written,
  // after the texts are made: fetching its far-away cache lines overlaps
  // that work.
  ShareRecord& entry = table[match.slot];
  __builtin_prefetch(&entry.laterPrice, 1);
  __builtin_prefetch(&entry.earlierRank, 1);
  RankingRow row{laterRank,
                 static_cast<std::uint32_t>(match.slot),
                 line.name,
                 line.laterPrice,
                 match.earlierPrice,
                 laterPriceText,
                 formatPriceText(match.earlierPrice),
                 formatChangeText(match.earlierPrice, line.laterPrice)};
  entry.laterPrice = line.laterPrice;
  entry.earlierRank = static_cast<std::int32_t>(match.slot);
  return row;
}

}  // namespace tollvane
