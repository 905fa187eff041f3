#include "reports/movers_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "reports/html_escape.h"
#include "reports/html_report.h"

namespace tollvane {
namespace {

struct SortKey {
  std::int64_t key;
  std::size_t slot;
};

// Slots 1 to `count` in the stable order of ascending `keyOf(slot)`.
template <typename KeyOf>
std::vector<SortKey> stableOrder(const ShareTable& table, std::size_t count, KeyOf keyOf) {
  std::vector<SortKey> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = {keyOf(table[i + 1]), i + 1};
  std::stable_sort(order.begin(), order.end(),
                   [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
  return order;
}

// Moves whole records so that slot i + 1 receives the record that was in
// slot order[i].slot, following each cycle of the permutation with one
// record held aside.
void permuteRecords(ShareTable& table, const std::vector<SortKey>& order) {
  std::vector<bool> placed(order.size(), false);
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (placed[start]) continue;
    const ShareRecord held = table[start + 1];
    std::size_t at = start;
    for (;;) {
      placed[at] = true;
      const std::size_t from = order[at].slot - 1;
      if (from == start) {
        table[at + 1] = held;
        break;
      }
      table[at + 1] = table[from + 1];
      at = from;
    }
  }
}

// Moves one shift/name pair of the mover fields into `order`.
void permutePair(ShareTable& table, const std::vector<SortKey>& order,
                 std::int32_t ShareRecord::*shift, char (ShareRecord::*name)[kNameWidth + 1]) {
  struct Pair {
    std::int32_t shift;
    char name[kNameWidth + 1];
  };
  std::vector<Pair> sorted(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const ShareRecord& record = table[order[i].slot];
    sorted[i].shift = record.*shift;
    std::memcpy(sorted[i].name, record.*name, sizeof sorted[i].name);
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    ShareRecord& record = table[i + 1];
    record.*shift = sorted[i].shift;
    std::memcpy(record.*name, sorted[i].name, sizeof sorted[i].name);
  }
}

std::int64_t magnitude(std::int32_t shift) { return shift < 0 ? -std::int64_t{shift} : shift; }

Arrow directionArrow(std::int32_t shift) {
  if (shift < 0) return kDownArrow;
  if (shift == 0) return kEqualArrow;
  return kUpArrow;
}

}  // namespace

void recordMover(ShareTable& table, std::size_t& moverCount, std::uint32_t laterRank,
                 std::uint32_t earlierRank) {
  ShareRecord& entry = table.slotGrowing(moverCount + 1);
  ++moverCount;
  const auto shift = static_cast<std::int32_t>(laterRank - earlierRank);
  entry.shiftAbs = shift;
  entry.shiftRight = shift;
  entry.shiftLeft = shift;
  const char* name = table.scratch().name;
  std::memcpy(entry.nameAbs, name, sizeof entry.nameAbs);
  std::memcpy(entry.nameRight, name, sizeof entry.nameRight);
  std::memcpy(entry.nameLeft, name, sizeof entry.nameLeft);
}

void sortMovers(ShareTable& table, std::size_t moverCount) {
  if (moverCount < 2) return;
  permuteRecords(table, stableOrder(table, moverCount, [](const ShareRecord& r) {
                   return -magnitude(r.shiftAbs);
                 }));
  permutePair(table,
              stableOrder(table, moverCount,
                          [](const ShareRecord& r) { return -std::int64_t{r.shiftRight}; }),
              &ShareRecord::shiftRight, &ShareRecord::nameRight);
  permutePair(table,
              stableOrder(table, moverCount,
                          [](const ShareRecord& r) { return std::int64_t{r.shiftLeft}; }),
              &ShareRecord::shiftLeft, &ShareRecord::nameLeft);
}

void writeMoversTable(TextWriter& report, const ShareTable& table) {
  report.print("<TABLE border=\"1\" align=\"center\" bgcolor=\"#0090bf\">\n");
  report.print(
      "<TR><TH bgcolor=\"#00a0cf\">Name</TH><TH bgcolor=\"#00a0cf\">Abs.</TH><TH "
      "bgcolor=\"#00a0cf\">Direction</TH><TH bgcolor=\"#00a0cf\">Name</TH><TH "
      "bgcolor=\"#00a0cf\">Right</TH>\n");
  report.print("<TH bgcolor=\"#00a0cf\">Name</TH><TH bgcolor=\"#00a0cf\">Left</TH></TR>\n");
  for (std::size_t m = 1; m <= kMoverRows; ++m) {
    const ShareRecord& slot = table[m];
    const Arrow arrow = directionArrow(slot.shiftAbs);
    report.print("<TR><TD align=\"left\">&nbsp;%s</TD>", escapeHtml(slot.nameAbs).text);
    report.print("<TD align=\"right\">%u&nbsp;</TD>", static_cast<unsigned>(magnitude(slot.shiftAbs)));
    report.print(
        "<TD align=\"center\"><IMG src=\"%s\" align=\"center\" alt=\"(%u)\" title=\"(%u)\" "
        "width=\"10\" height=\"%u\"></TD>",
        arrow.image, static_cast<unsigned>(slot.earlierRank), static_cast<unsigned>(slot.earlierRank),
        arrow.height);
    report.print("<TD align=\"left\">&nbsp;%s</TD>", escapeHtml(slot.nameRight).text);
    report.print("<TD align=\"right\">%d&nbsp;</TD>", slot.shiftRight);
    report.print("<TD align=\"left\">&nbsp;%s</TD>", escapeHtml(slot.nameLeft).text);
    report.print("<TD align=\"right\">%d&nbsp;</TD></TR>\n", slot.shiftLeft);
  }
  report.print("</TABLE><HR align=\"center\" width=\"87%%\"></CENTER></BODY></HTML>\n");
}

}  // namespace tollvane
