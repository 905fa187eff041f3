// Writing the movers table.
#include "reports/movers_table.h"

#include "reports/html_escape.h"
#include "reports/html_report.h"

namespace tollvane {
namespace {

// Prints three mover orders side by side in a fixed number of rows, reusing the table start, table
// end and arrows of the ranking table. Row m joins the m-th entry of each order, so the three
// names in a row need not belong together. The sign of the Abs entry's shift alone picks the
// arrow.
Arrow directionArrow(std::int32_t shift) {
  if (shift < 0) return kDownArrow;
  if (shift == 0) return kEqualArrow;
  return kUpArrow;
}

}  // namespace

void writeMoversTable(TextWriter& report, const ShareTable& table, const TopMovers& top) {
  writeTableStart(report);
  report.print<
      "<TR><TH bgcolor=\"#00a0cf\">Name</TH><TH bgcolor=\"#00a0cf\">Abs.</TH><TH "
      "bgcolor=\"#00a0cf\">Direction</TH><TH bgcolor=\"#00a0cf\">Name</TH><TH "
      "bgcolor=\"#00a0cf\">Right</TH>\n">();
  report.print<"<TH bgcolor=\"#00a0cf\">Name</TH><TH bgcolor=\"#00a0cf\">Left</TH></TR>\n">();
  // The length of the Abs order bounds the reads of all three, so the other two must be at least
  // as long.
  const std::size_t shown = top.abs().size();
  const MoverEntry empty{};
  // Counts from 1 because m is also a slot number for earlierRank: with 3 entries shown, row 4
  // takes the empty entry and slot 4, while entries are read at m - 1.
  for (std::size_t m = 1; m <= kMoverRows; ++m) {
    const MoverEntry& absEntry = m <= shown ? top.abs()[m - 1] : empty;
    const MoverEntry& rightEntry = m <= shown ? top.right()[m - 1] : empty;
    const MoverEntry& leftEntry = m <= shown ? top.left()[m - 1] : empty;
    const auto tooltip = static_cast<unsigned>(table.earlierRank(m <= shown ? absEntry.recording : m));
    const Arrow arrow = directionArrow(absEntry.shift);
    const EscapedName escapedAbs = escapeHtml(absEntry.name);
    report.print<"<TR><TD align=\"left\">&nbsp;%s</TD>">(escapedAbs.view());
    // This column prints without a sign; the Right and Left columns print theirs signed.
    report.print<"<TD align=\"right\">%u&nbsp;</TD>">(static_cast<unsigned>(shiftMagnitude(absEntry.shift)));
    report.print<
        "<TD align=\"center\"><IMG src=\"%s\" align=\"center\" alt=\"(%u)\" title=\"(%u)\" "
        "width=\"10\" height=\"%s\"></TD>">(arrow.image, tooltip, tooltip, arrow.height);
    const EscapedName escapedRight = escapeHtml(rightEntry.name);
    report.print<"<TD align=\"left\">&nbsp;%s</TD>">(escapedRight.view());
    report.print<"<TD align=\"right\">%d&nbsp;</TD>">(rightEntry.shift);
    const EscapedName escapedLeft = escapeHtml(leftEntry.name);
    report.print<"<TD align=\"left\">&nbsp;%s</TD>">(escapedLeft.view());
    report.print<"<TD align=\"right\">%d&nbsp;</TD></TR>\n">(leftEntry.shift);
  }
  // This closes the document too, so the table has to come last.
  writeTableEnd(report);
}

}  // namespace tollvane
