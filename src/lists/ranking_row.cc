#include "lists/ranking_row.h"

namespace tollvane {

RankingRow makeRankingRow(ShareTable& table, const CodeIndex& index, std::uint32_t laterRank) {
  const ShareRecord& line = table.scratch();
  RankingRow row;
  row.laterRank = laterRank;
  row.earlierRank = 0;
  row.earlierPrice = 0;
  row.name = line.name;
  row.laterPrice = line.laterPrice;

  const std::size_t match = index.find(line.code);
  if (match != 0) {
    ShareRecord& entry = table[match];
    entry.laterPrice = line.laterPrice;
    entry.earlierRank = static_cast<std::int32_t>(match);
    row.earlierRank = static_cast<std::uint32_t>(match);
    row.earlierPrice = entry.earlierPrice;
    row.changeText = formatChangeText(entry.earlierPrice, line.laterPrice);
    row.earlierPriceText = formatPriceText(entry.earlierPrice);
  } else {
    row.changeText.assign(kNoChangeText);
  }
  row.laterPriceText = formatPriceText(line.laterPrice);
  return row;
}

}  // namespace tollvane
