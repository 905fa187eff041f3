// Recording the mover entries, selecting the first twenty of each order and
// writing the movers table.
#include "reports/movers_table.h"

#include <cstring>

#include "reports/html_escape.h"
#include "reports/html_report.h"

namespace tollvane {
namespace {

// The first kMoverRows slots offered, by descending key; of equal keys the
// one offered first comes first. Slots must be offered in ascending order.
class TopSlots {
 public:
  void offer(std::int64_t key, std::size_t slot) {
    if (count_ == kMoverRows) {
      // Full: an equal key was offered later than every kept one, so only a
      // greater key gets in, and the last one kept drops out.
      if (key <= keys_[kMoverRows - 1]) return;
      --count_;
    }
    std::size_t at = count_;
    for (; at > 0 && keys_[at - 1] < key; --at) {
      keys_[at] = keys_[at - 1];
      slots_[at] = slots_[at - 1];
    }
    keys_[at] = key;
    slots_[at] = slot;
    ++count_;
  }

  void copyTo(std::size_t (&slots)[kMoverRows]) const { std::memcpy(slots, slots_, count_ * sizeof slots_[0]); }

 private:
  std::size_t count_ = 0;
  std::int64_t keys_[kMoverRows];
  std::size_t slots_[kMoverRows];
};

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
  entry.moverShift = static_cast<std::int32_t>(laterRank - earlierRank);
  std::memcpy(entry.moverName, table.scratch().name, sizeof entry.moverName);
}

TopMovers selectTopMovers(const ShareTable& table, std::size_t moverCount) {
  TopSlots abs;
  TopSlots right;
  TopSlots left;
  for (std::size_t slot = 1; slot <= moverCount; ++slot) {
    const ShareRecord& entry = table[slot];
    abs.offer(magnitude(entry.moverShift), slot);
    right.offer(entry.moverShift, slot);
    left.offer(-std::int64_t{entry.moverShift}, slot);
  }
  TopMovers top{};
  top.shown = moverCount < kMoverRows ? moverCount : kMoverRows;
  abs.copyTo(top.abs);
  right.copyTo(top.right);
  left.copyTo(top.left);
  return top;
}

void writeMoversTable(TextWriter& report, const ShareTable& table, const TopMovers& top) {
  report.print("<TABLE border=\"1\" align=\"center\" bgcolor=\"#0090bf\">\n");
  report.print(
      "<TR><TH bgcolor=\"#00a0cf\">Name</TH><TH bgcolor=\"#00a0cf\">Abs.</TH><TH "
      "bgcolor=\"#00a0cf\">Direction</TH><TH bgcolor=\"#00a0cf\">Name</TH><TH "
      "bgcolor=\"#00a0cf\">Right</TH>\n");
  report.print("<TH bgcolor=\"#00a0cf\">Name</TH><TH bgcolor=\"#00a0cf\">Left</TH></TR>\n");
  for (std::size_t m = 1; m <= kMoverRows; ++m) {
    const bool shown = m <= top.shown;
    const ShareRecord& absEntry = table[shown ? top.abs[m - 1] : m];
    const ShareRecord& rightEntry = table[shown ? top.right[m - 1] : m];
    const ShareRecord& leftEntry = table[shown ? top.left[m - 1] : m];
    const Arrow arrow = directionArrow(absEntry.moverShift);
    const EscapedName escapedAbs = escapeHtml(absEntry.moverName);
    report.print("<TR><TD align=\"left\">&nbsp;%s</TD>", escapedAbs.view());
    report.print("<TD align=\"right\">%u&nbsp;</TD>", static_cast<unsigned>(magnitude(absEntry.moverShift)));
    report.print(
        "<TD align=\"center\"><IMG src=\"%s\" align=\"center\" alt=\"(%u)\" title=\"(%u)\" "
        "width=\"10\" height=\"%s\"></TD>",
        arrow.image, static_cast<unsigned>(absEntry.earlierRank), static_cast<unsigned>(absEntry.earlierRank),
        arrow.height);
    const EscapedName escapedRight = escapeHtml(rightEntry.moverName);
    report.print("<TD align=\"left\">&nbsp;%s</TD>", escapedRight.view());
    report.print("<TD align=\"right\">%d&nbsp;</TD>", rightEntry.moverShift);
    const EscapedName escapedLeft = escapeHtml(leftEntry.moverName);
    report.print("<TD align=\"left\">&nbsp;%s</TD>", escapedLeft.view());
    report.print("<TD align=\"right\">%d&nbsp;</TD></TR>\n", leftEntry.moverShift);
  }
  report.print("</TABLE><HR align=\"center\" width=\"87%%\"></CENTER></BODY></HTML>\n");
}

}  // namespace tollvane
