// Matching a later-list line and making the figures of its ranking row.
#include "lists/ranking_row.h"

#include <cstring>

namespace tollvane {

RankingRow makeRankingRow(const ShareTable& table, const CodeIndex& index, std::uint32_t laterRank) {
  const ShareRecord& line = table.scratch();
  const std::string_view name(line.name, strnlen(line.name, kNameWidth));
  const NumberText laterPriceText = formatPriceText(line.laterPrice);
  const CodeIndex::Match match = index.lookup(line.code);
  if (match.slot == 0) {
    return RankingRow{laterRank, 0, name, line.laterPrice, 0, laterPriceText, NumberText(""),
                      NumberText(kNoChangeText)};
  }

  // The index holds the earlier price, so the matched slot, far away in a
  // long list, is not read. The row is returned as it is made, so that its
  // number texts are not copied.
  return RankingRow{laterRank,
                    static_cast<std::uint32_t>(match.slot),
                    name,
                    line.laterPrice,
                    match.earlierPrice,
                    laterPriceText,
                    formatPriceText(match.earlierPrice),
                    formatChangeText(match.earlierPrice, line.laterPrice)};
}

}  // namespace tollvane
