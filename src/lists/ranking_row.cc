// Making the figures and texts of a later-list line's ranking row.
#include "lists/ranking_row.h"

namespace tollvane {

RankingRow makeRankingRow(std::uint32_t laterRank, const LaterLine& line, CodeIndex::Match match) {
  const CheckedText name = line.nameText();
  // The row is returned as it is made, so that its texts are not copied.
  if (match.slot == 0) {
    return RankingRow{laterRank,
                      0,
                      line.code,
                      name,
                      line.price,
                      0,
                      std::nullopt,
                      formatPriceText(line.price),
                      NumberText(""),
                      NumberText(kNoChangeText),
                      RankText(laterRank),
                      RankText()};
  }
  // The index holds the earlier price, so the matched slot, far away in a
  // long list, is not read.
  const auto earlierRank = static_cast<std::uint32_t>(match.slot);
  const std::optional<double> change = priceChange(match.earlierPrice, line.price);
  return RankingRow{laterRank,
                    earlierRank,
                    line.code,
                    name,
                    line.price,
                    match.earlierPrice,
                    change,
                    formatPriceText(line.price),
                    formatPriceText(match.earlierPrice),
                    formatChangeText(change),
                    RankText(laterRank),
                    RankText(earlierRank)};
}

}  // namespace tollvane
