// Matching a later-list line and making the figures of its ranking row.
#include "lists/ranking_row.h"

namespace tollvane {

RankingRow makeRankingRow(ShareTable& table, const CodeIndex& index, std::uint32_t laterRank) {
  const ShareRecord& line = table.scratch();
  const std::size_t slot = index.find(line.code);
  // The matched slot of a long list is a cache miss; formatting the later
  // price overlaps it.
  __builtin_prefetch(&table[slot], 1);
  const NumberText laterPriceText = formatPriceText(line.laterPrice);
  if (slot == 0) {
    return RankingRow{laterRank, 0, line.name, line.laterPrice, 0, laterPriceText, NumberText(""),
                      NumberText(kNoChangeText)};
  }

  ShareRecord& entry = table[slot];
  const double earlierPrice = entry.earlierPrice;
  RankingRow row{laterRank,
                 static_cast<std::uint32_t>(slot),
                 line.name,
                 line.laterPrice,
                 earlierPrice,
                 laterPriceText,
                 formatPriceText(earlierPrice),
                 formatChangeText(earlierPrice, line.laterPrice)};
  entry.laterPrice = line.laterPrice;
  entry.earlierRank = static_cast<std::int32_t>(slot);
  return row;
}

}  // namespace tollvane
