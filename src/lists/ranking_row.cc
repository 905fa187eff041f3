// Making the figures and texts of a later-list line's ranking row.
#include "lists/ranking_row.h"

namespace tollvane {

RankingRow makeRankingRow(const ShareTable& table, std::uint32_t laterRank, ScannedName scannedName,
                          CodeIndex::Match match) {
  const ShareRecord& line = table.scratch();
  const std::string_view name(line.name, scannedName.length);
  // The row is returned as it is made, so that its texts are not copied.
  if (match.slot == 0) {
    return RankingRow{laterRank,
                      0,
                      name,
                      scannedName.hasNewline,
                      line.laterPrice,
                      0,
                      formatPriceText(line.laterPrice),
                      NumberText(""),
                      NumberText(kNoChangeText),
                      RankText(laterRank),
                      RankText()};
  }
  // The index holds the earlier price, so the matched slot, far away in a
  // long list, is not read.
  const auto earlierRank = static_cast<std::uint32_t>(match.slot);
  return RankingRow{laterRank,
                    earlierRank,
                    name,
                    scannedName.hasNewline,
                    line.laterPrice,
                    match.earlierPrice,
                    formatPriceText(line.laterPrice),
                    formatPriceText(match.earlierPrice),
                    formatChangeText(match.earlierPrice, line.laterPrice),
                    RankText(laterRank),
                    RankText(earlierRank)};
}

}  // namespace tollvane
