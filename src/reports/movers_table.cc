#include "reports/movers_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "reports/html_escape.h"
#include "reports/html_report.h"

namespace tollvane {
namespace {

// The slots 1 to `count` in the stable order of ascending keys, where
// keys[i] is the key of slot i + 1. Rank shifts lie within a range about
// twice the length of the lists, so a counting sort does it in linear time;
// a stable comparison sort covers any other range.
std::vector<std::uint32_t> stableOrder(const std::vector<std::int64_t>& keys) {
  const std::size_t count = keys.size();
  std::vector<std::uint32_t> order(count);
  if (count == 0) return order;
  const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
  const std::int64_t lowest = *low;
  const auto range = static_cast<std::uint64_t>(*high - lowest);
  if (range <= 4 * static_cast<std::uint64_t>(count) + 1024) {
    std::vector<std::uint32_t> start(range + 2, 0);
    for (std::int64_t key : keys) ++start[static_cast<std::size_t>(key - lowest) + 1];
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    for (std::size_t i = 0; i < count; ++i) {
      order[start[static_cast<std::size_t>(keys[i] - lowest)]++] = static_cast<std::uint32_t>(i + 1);
    }
    return order;
  }
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i + 1);
  std::stable_sort(order.begin(), order.end(),
                   [&keys](std::uint32_t a, std::uint32_t b) { return keys[a - 1] < keys[b - 1]; });
  return order;
}

template <typename KeyOf>
std::vector<std::int64_t> keysOf(const ShareTable& table, std::size_t count, KeyOf keyOf) {
  std::vector<std::int64_t> keys(count);
  for (std::size_t i = 0; i < count; ++i) keys[i] = keyOf(table[i + 1]);
  return keys;
}

// Moves whole records so that slot i + 1 receives the record that was in
// slot order[i], following each cycle of the permutation with one record
// held aside, so that no second table is needed.
void permuteRecords(ShareTable& table, const std::vector<std::uint32_t>& order) {
  std::vector<bool> placed(order.size(), false);
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (placed[start]) continue;
    const ShareRecord held = table[start + 1];
    std::size_t at = start;
    for (;;) {
      placed[at] = true;
      const std::size_t from = order[at] - 1;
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
void permutePair(ShareTable& table, const std::vector<std::uint32_t>& order,
                 std::int32_t ShareRecord::*shift, char (ShareRecord::*name)[kNameWidth + 1]) {
  struct Pair {
    std::int32_t shift;
    char name[kNameWidth + 1];
  };
  std::vector<Pair> sorted(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i + 8 < order.size()) __builtin_prefetch(&table[order[i + 8]]);
    const ShareRecord& record = table[order[i]];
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
  permuteRecords(table, stableOrder(keysOf(table, moverCount, [](const ShareRecord& r) {
                   return -magnitude(r.shiftAbs);
                 })));
  permutePair(table,
              stableOrder(keysOf(table, moverCount,
                                 [](const ShareRecord& r) { return -std::int64_t{r.shiftRight}; })),
              &ShareRecord::shiftRight, &ShareRecord::nameRight);
  permutePair(table,
              stableOrder(keysOf(table, moverCount,
                                 [](const ShareRecord& r) { return std::int64_t{r.shiftLeft}; })),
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
    const EscapedName escapedAbs = escapeHtml(slot.nameAbs);
    report.print("<TR><TD align=\"left\">&nbsp;%s</TD>", escapedAbs.text);
    report.print("<TD align=\"right\">%u&nbsp;</TD>", static_cast<unsigned>(magnitude(slot.shiftAbs)));
    report.print(
        "<TD align=\"center\"><IMG src=\"%s\" align=\"center\" alt=\"(%u)\" title=\"(%u)\" "
        "width=\"10\" height=\"%u\"></TD>",
        arrow.image, static_cast<unsigned>(slot.earlierRank), static_cast<unsigned>(slot.earlierRank),
        arrow.height);
    const EscapedName escapedRight = escapeHtml(slot.nameRight);
    report.print("<TD align=\"left\">&nbsp;%s</TD>", escapedRight.text);
    report.print("<TD align=\"right\">%d&nbsp;</TD>", slot.shiftRight);
    const EscapedName escapedLeft = escapeHtml(slot.nameLeft);
    report.print("<TD align=\"left\">&nbsp;%s</TD>", escapedLeft.text);
    report.print("<TD align=\"right\">%d&nbsp;</TD></TR>\n", slot.shiftLeft);
  }
  report.print("</TABLE><HR align=\"center\" width=\"87%%\"></CENTER></BODY></HTML>\n");
}

}  // namespace tollvane
