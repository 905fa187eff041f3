// Tests of the HTML ranking report: its rows, its arrows and its header rows.
#include "reports/html_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/quote_lines.h"
#include "support/run_on_lists.h"
#include "support/streams.h"

namespace tollvane {
namespace {

using testing::codeList;
using testing::htmlHead;
using testing::kRankingTableEnd;
using testing::MemorySink;

// Builds the row of a matched line. The ranks come later first but the prices earlier first, so
// swapped arguments still compile and turn an arrow around. The texts come from the report's own
// formatters, so the literals expected below cover number formatting as well as markup.
RankingRow matchedRow(std::uint32_t laterRank, std::uint32_t earlierRank, const char* name, double earlier,
                      double later) {
  RankingRow row{};
  row.laterRank = laterRank;
  row.earlierRank = earlierRank;
  row.name = CheckedText{name};
  row.earlierPrice = earlier;
  row.laterPrice = later;
  row.laterPriceText = formatPriceText(later);
  row.earlierPriceText = formatPriceText(earlier);
  // The change is relative to the earlier price: 10 to 12.5 gives 2.5 / 10, shown as 25,00%.
  row.change = priceChange(earlier, later);
  row.changeText = formatChangeText(row.change);
  row.laterRankText = RankText(laterRank);
  row.earlierRankText = RankText(earlierRank);
  return row;
}

// Declares the string before the writer whose sink fills it, and reads it only after the inner
// block has destroyed the writer. Nothing here calls close(), so the row relies on that
// destruction to be complete.
std::string rowText(const RankingRow& row) {
  std::string out;
  {
    TextWriter writer(std::make_unique<MemorySink>(out));
    writeRankingRow(writer, row);
  }
  return out;
}

TEST(HtmlRankingRow, WritesTheWorkedExampleRow) {
  // Both tooltips are checked: the rank arrow carries the earlier rank, 5, not the shift of 2, and
  // the price arrow carries the change.
  EXPECT_EQ(rowText(matchedRow(3, 5, "Smith & Sons", 10.0, 12.5)),
            "<TR><TD align=\"left\">&nbsp;Smith &amp; Sons</TD>"
            "<TD align=\"center\"><IMG src=\"up.gif\" align=\"center\" alt=\"(5)\" title=\"(5)\" width=\"10\" height=\"14\"></TD>"
            "<TD align=\"right\">3&nbsp;</TD>"
            "<TD align=\"right\">12,50&nbsp;</TD><TD align=\"right\">5&nbsp;</TD>"
            "<TD align=\"right\">10,00&nbsp;</TD>"
            "<TD align=\"center\"><IMG src=\"up.gif\" align=\"center\" alt=\"(25,00%)\" title=\"(25,00%)\" width=\"10\" height=\"14\"></TD>"
            "</TR>\r\n");
}

TEST(HtmlRankingRow, WritesAnUnmatchedRow) {
  // The earlier rank and both earlier texts stay unset, and the row must show them as dashes. Only
  // the change text is assigned its placeholder explicitly.
  RankingRow row{};
  row.laterRank = 26;
  row.laterRankText = RankText(26);
  row.name = CheckedText{"New Fund"};
  row.laterPrice = 7.25;
  row.laterPriceText = formatPriceText(7.25);
  row.changeText.assign(kNoChangeText);
  EXPECT_EQ(rowText(row),
            "<TR><TD align=\"left\">&nbsp;New Fund</TD>"
            "<TD align=\"center\"><IMG src=\"up.gif\" align=\"center\" alt=\"(---)\" title=\"(---)\" width=\"10\" height=\"14\"></TD>"
            "<TD align=\"right\">26&nbsp;</TD>"
            "<TD align=\"right\">7,25&nbsp;</TD><TD align=\"right\">---&nbsp;</TD>"
            "<TD align=\"right\">-------&nbsp;</TD>"
            "<TD align=\"center\"><IMG src=\"up.gif\" align=\"center\" alt=\"(-------)\" title=\"(-------)\" width=\"10\" height=\"14\"></TD>"
            "</TR>\r\n");
}

TEST(HtmlRankingRow, WritesAChangeTextLongerThanFifteenCharactersWhole) {
  // The price grows by a factor of 1e20, which is 1e22 percent: 23 digits before the comma, and
  // all of them must appear in both attributes.
  const std::string row = rowText(matchedRow(1, 1, "X", 1e-10, 1e10));
  EXPECT_NE(row.find("alt=\"(10000000000000000000000,00%)\" title=\"(10000000000000000000000,00%)\""),
            std::string::npos)
      << row;
}

TEST(HtmlRankingRow, ChoosesTheArrowsByRankAndPrice) {
  const std::string equal =
      "<IMG src=\"equal.gif\" align=\"center\" alt=\"(7)\" title=\"(7)\" width=\"10\" height=\"12\">";
  const std::string equalPrice =
      "<IMG src=\"equal.gif\" align=\"center\" alt=\"(0,00%)\" title=\"(0,00%)\" width=\"10\" height=\"12\">";
  const std::string same = rowText(matchedRow(7, 7, "SAME", 8.0, 8.0));
  EXPECT_NE(same.find(equal), std::string::npos) << same;
  EXPECT_NE(same.find(equalPrice), std::string::npos) << same;

  // Rank 4 to 12 is a fall because a larger number is a worse rank. The price change is -0.625 /
  // 10.125, rounded to -6,17%, while the price 10,125 keeps its third decimal.
  const std::string fall = rowText(matchedRow(12, 4, "FALL", 10.125, 9.5));
  EXPECT_NE(fall.find("<IMG src=\"down.gif\" align=\"center\" alt=\"(4)\" title=\"(4)\" width=\"10\" height=\"14\">"),
            std::string::npos)
      << fall;
  EXPECT_NE(fall.find("<TD align=\"right\">10,125&nbsp;</TD>"), std::string::npos) << fall;
  EXPECT_NE(fall.find("<IMG src=\"down.gif\" align=\"center\" alt=\"(-6,17%)\" title=\"(-6,17%)\" width=\"10\" height=\"14\">"),
            std::string::npos)
      << fall;

  struct Case {
    const char* name;
    std::uint32_t laterRank, earlierRank;
    double earlier, later;
    const char* rankImage;
    const char* priceImage;
  };
  // NaN is neither less than nor equal to any number, so a test for a fall and one for equality
  // both fail; up.gif is expected on either side. Negative zero does compare equal to zero.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"rose in rank, price up", 2, 9, 1, 2, "up.gif", "up.gif"},
      {"fell in rank, price down", 9, 2, 2, 1, "down.gif", "down.gif"},
      {"later price NaN", 3, 3, 1, nan, "equal.gif", "up.gif"},
      {"earlier price NaN", 3, 3, nan, 1, "equal.gif", "up.gif"},
      {"negative zero equals zero", 1, 1, 0.0, -0.0, "equal.gif", "equal.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RankingRow row = matchedRow(c.laterRank, c.earlierRank, "X", c.earlier, c.later);
    EXPECT_EQ(rankArrow(row).image.text, c.rankImage);
    EXPECT_EQ(priceArrow(row).image.text, c.priceImage);
  }
}

// The whole ranking report of a run, from its first line through the end of
// the ranking table.
std::string rankingReportOf(const std::string& earlier, const std::string& later) {
  const testing::ListRun run = testing::runOnLists(earlier, later, "20040301", "20040315");
  EXPECT_EQ(run.exitStatus, 0);
  return run.rankingReport();
}

// Seven columns, as in the data rows: each date spans a rank and a price, with the later list
// first. The line break after the later date is part of the expected bytes.
const char* const kHeaderRow =
    "<TR><TH bgcolor=\"#00a0cf\">Name</TH><TH bgcolor=\"#00a0cf\">Rank</TH><TH bgcolor=\"#00a0cf\" colspan=\"2\">15-03-2004</TH>\r\n"
    "<TH bgcolor=\"#00a0cf\" colspan=\"2\">01-03-2004</TH><TH bgcolor=\"#00a0cf\">Move</TH></TR>\r\n";

// Without rows there is no header row either.
TEST(HtmlRankingReport, EmptyLaterListGoesFromTheTableStartToItsEnd) {
  EXPECT_EQ(rankingReportOf("", ""), htmlHead(0) + kRankingTableEnd);
}

TEST(HtmlRankingReport, WritesAHeaderRowBeforeEvery25Rows) {
  // The counts sit around the boundaries: 25 rows need one header, 26 need two, and 51 and 52 need
  // three.
  for (int lines : {1, 25, 26, 51, 52}) {
    SCOPED_TRACE(lines);
    std::vector<std::string> codes;
    for (int i = 1; i <= lines; ++i) codes.push_back("C" + std::to_string(i));
    // Only C1 and C2 can match, so from three lines on the count of 25 runs over matched and new
    // rows alike.
    const std::string report = rankingReportOf(codeList({"C1", "C2"}), codeList(codes));
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // It asserts because the offsets below build on it.
    ASSERT_EQ(report.rfind(htmlHead(2), 0), 0u);
    std::size_t at = htmlHead(2).size();
    for (int row = 1; row <= lines; ++row) {
      if ((row - 1) % 25 == 0) {
        ASSERT_EQ(report.compare(at, std::string(kHeaderRow).size(), kHeaderRow), 0) << "before row " << row;
        at += std::string(kHeaderRow).size();
      }
      // Eight characters are enough to tell a data row from a header row, which starts with TH.
      ASSERT_EQ(report.compare(at, 8, "<TR><TD "), 0) << "row " << row;
      at = report.find("</TR>\r\n", at) + 7;
    }
    // Nothing may stand between the last row and the table's end, so exactly 25 rows must not
    // bring a second header.
    EXPECT_EQ(report.substr(at), kRankingTableEnd);
  }
}

}  // namespace
}  // namespace tollvane
