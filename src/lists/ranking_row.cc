// Making the figures and texts of a later-list line's ranking row.
#include "lists/ranking_row.h"

namespace tollvane {

RankingRow makeRankingRow(std::uint32_t laterRank, const LaterLine& line, CodeIndex::Match match) {
  // The index holds the earlier price (0 without a match), so the matched
  // slot, far away in a long list, is not read.
  const bool matched = match.slot != 0;
  const auto earlierRank = static_cast<std::uint32_t>(match.slot);
  const std::optional<double> change = matched ? priceChange(match.earlierPrice, line.price) : std::optional<double>();
  // The row is returned as it is made, so that its texts are not copied.
  return RankingRow{laterRank,
                    earlierRank,
                    line.code,
                    line.nameText(),
                    line.price,
                    match.earlierPrice,
                    change,
                    formatPriceText(line.price),
                    matched ? formatPriceText(match.earlierPrice) : NumberText(""),
                    formatChangeText(change),
                    RankText(laterRank),
                    matched ? RankText(earlierRank) : RankText(),
                    false,
                    {},
                    {}};
}

}  // namespace tollvane
