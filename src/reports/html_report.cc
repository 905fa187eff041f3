// Writing the HTML report's head, header rows and ranking rows.
#include "reports/html_report.h"

#include "reports/html_escape.h"
#include "reports/report_date.h"

namespace tollvane {

// Streams the ranking part of the page to a TextWriter in document order. writeHtmlHead leaves a
// table open, writeHeaderRow and writeRankingRow add rows to it, and writeTableEnd closes it
// together with the document. A ranking row first has its two arrows chosen from the numeric ranks
// and prices, then prints their images beside the number texts that the row already holds. Nothing
// is kept between calls, so the order is up to the caller.
Arrow rankArrow(const RankingRow& row) {
  if (!row.matched()) return kUpArrow;
  if (row.earlierRank < row.laterRank) return kDownArrow;
  if (row.earlierRank == row.laterRank) return kEqualArrow;
  return kUpArrow;
}

Arrow priceArrow(const RankingRow& row) {
  if (!row.matched()) return kUpArrow;
  // The numbers are compared, not the printed texts, so two prices that look alike after rounding
  // can still get an up or down arrow.
  if (row.laterPrice < row.earlierPrice) return kDownArrow;
  if (row.laterPrice == row.earlierPrice) return kEqualArrow;
  // With a NaN both comparisons above are false, so control ends here; testing for "greater"
  // instead would change that result.
  return kUpArrow;
}

void writeHtmlHead(TextWriter& report, std::size_t entryCount) {
  report.print<
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
      "\"http://www.w3.org/TR/html4/loose.dtd\">\n">();
  report.print<"<HTML><HEAD><TITLE>Tollvane</TITLE></HEAD>\n">();
  report.print<
      "<BODY bgcolor=\"#0070bf\" text=\"#ffffff\" link=\"#ffff00\" vlink=\"#00ffff\" "
      "alink=\"#ffc0cb\">\n">();
  report.print<"<CENTER><BR><H2>Tollvane</H2><HR align=\"center\" width=\"80%%\">\n">();
  report.print<"Number of shares and indices: %u\n">(static_cast<unsigned>(entryCount));
  report.print<"<HR align=\"center\" width=\"80%%\"><BR clear=\"all\">\n">();
  // The ranking table is already open when this returns, so a caller must not start it again.
  writeTableStart(report);
}

void writeTableStart(TextWriter& report) {
  report.print<"<TABLE border=\"1\" align=\"center\" bgcolor=\"#0090bf\">\n">();
}

// The two date headings span two columns each, rank and price, which makes 1 + 1 + 2 + 2 + 1 = 7
// columns, as many as writeRankingRow has cells.
void writeHeaderRow(TextWriter& report, std::int32_t earlierDate, std::int32_t laterDate) {
  const ReportDate later = splitDate(laterDate);
  const ReportDate earlier = splitDate(earlierDate);
  report.print<
      "<TR><TH bgcolor=\"#00a0cf\">Name</TH><TH bgcolor=\"#00a0cf\">Rank</TH><TH "
      "bgcolor=\"#00a0cf\" colspan=\"2\">%02u-%02u-%04u</TH>\n">(later.day, later.month, later.year);
  report.print<
      "<TH bgcolor=\"#00a0cf\" colspan=\"2\">%02u-%02u-%04u</TH><TH "
      "bgcolor=\"#00a0cf\">Move</TH></TR>\n">(earlier.day, earlier.month, earlier.year);
}

void writeRankingRow(TextWriter& report, const RankingRow& row) {
  // The result may point into its own buffer or into the row's name, so it stays in a local that
  // outlives the print below.
  const EscapedName escapedName = escapeHtml(row.name.text);
  // Escaping turns no byte into a newline and no newline into anything else.
  const CheckedText name{escapedName.view(), row.name.hasNewline};
  const Arrow rank = rankArrow(row);
  const Arrow price = priceArrow(row);
  // An unmatched row shows hyphens for the earlier rank and price. The row
  // is one print, written in one step.
  const CheckedText earlierRank = row.matched() ? row.earlierRankText.plain() : CheckedText{"---"};
  const CheckedText earlierPrice = row.matched() ? row.earlierPriceText.plain() : CheckedText{"-------"};
  // Arguments fill the placeholders strictly by position. The earlier rank appears three times, as
  // the rank arrow's alt and title and in its own cell, so an unmatched row's tooltip reads
  // "(---)". The change has no cell and shows only as the price arrow's alt and title.
  report.print<
      "<TR><TD align=\"left\">&nbsp;%s</TD>"
      "<TD align=\"center\"><IMG src=\"%s\" align=\"center\" alt=\"(%s)\" title=\"(%s)\" "
      "width=\"10\" height=\"%s\"></TD>"
      "<TD align=\"right\">%s&nbsp;</TD>"
      "<TD align=\"right\">%s&nbsp;</TD><TD align=\"right\">%s&nbsp;</TD><TD align=\"right\">%s&nbsp;</TD>"
      "<TD align=\"center\"><IMG src=\"%s\" align=\"center\" alt=\"(%s)\" title=\"(%s)\" "
      "width=\"10\" height=\"%s\"></TD></TR>\n">(
      name, rank.image, earlierRank, earlierRank, rank.height, row.laterRankText.plain(), row.laterPriceText.plain(),
      earlierRank, earlierPrice, price.image, row.changeText.plain(), row.changeText.plain(), price.height);
}

void writeTableEnd(TextWriter& report) {
  report.print<"</TABLE><HR align=\"center\" width=\"87%%\"></CENTER></BODY></HTML>\n">();
}

}  // namespace tollvane
