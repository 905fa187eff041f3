// Tests of the text report, byte for byte: the period header and the row lines.
#include "reports/text_report.h"

#include <gtest/gtest.h>

#include <string>

#include "support/quote_lines.h"
#include "support/run_on_lists.h"

namespace tollvane {
namespace {

using testing::quoteLine;

// The text report of a run over the two lists, with the given arguments.
std::string textReportOf(const std::string& earlier, const std::string& later,
                         const std::string& earlierName = "20230115",
                         const std::string& laterName = "20230220") {
  const testing::ListRun run = testing::runOnLists(earlier, later, earlierName, laterName);
  EXPECT_EQ(run.exitStatus, 0);
  return run.textReport;
}

TEST(TextReport, WritesTheWorkedExampleByteForByte) {
  const std::string earlier = quoteLine("NSH", "NORDIC SHIPPING", "3.2") + quoteLine("HBH", "HARBOUR HOLDING", "12.345") +
                              quoteLine("KRV", "KESTREL RAIL", "45.1") + quoteLine("ALP", "ALPHA", "250");
  const std::string later = quoteLine("HBH", "HARBOUR HOLDING", "12.5") + quoteLine("DLT", "DELTA INDEX", "7") +
                            quoteLine("NSH", "NORDIC SHIPPING", "3.14159") + quoteLine("ALP", "ALPHA", "250.75");
  const std::string expected =
      "Period: 15-01-2023/20-02-2023\r\n"
      "\r\n"
      "       1 (  2) HARBOUR HOLDING           12,50  (     12,345)\r\n"
      "       2 (---) DELTA INDEX                7,00  (   ------- )\r\n"
      "       3 (  1) NORDIC SHIPPING            3,142 (      3,20 )\r\n"
      "       4 (  4) ALPHA                    250,75  (    250,00 )\r\n";
  const std::string report = textReportOf(earlier, later);
  EXPECT_EQ(report, expected);

  // The decimal commas line up in columns 44 and 57 of 61.
  std::size_t start = report.find("\r\n\r\n") + 4;
  for (int row = 0; row < 4; ++row) {
    const std::size_t end = report.find("\r\n", start);
    const std::string line = report.substr(start, end - start);
    SCOPED_TRACE(line);
    EXPECT_EQ(line.size(), 61u);
    EXPECT_EQ(line[43], ',');
    EXPECT_EQ(line[56], row == 1 ? '-' : ',');
    start = end + 2;
  }
}

TEST(TextReport, PrintsTheHeaderFromTheDateValues) {
  struct Case {
    const char* earlier;
    const char* later;
    const char* header;
  };
  const Case cases[] = {
      {"20230115", "20230220", "Period: 15-01-2023/20-02-2023\r\n\r\n"},
      {"5", "7", "Period: 05-00-0000/07-00-0000\r\n\r\n"},
      {"20240301.lst", "+20240315", "Period: 01-03-2024/15-03-2024\r\n\r\n"},
      {"-20240301", "20240301", "Period: 4294967295-4294967293-4294965272/01-03-2024\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.earlier);
    EXPECT_EQ(textReportOf("", "", c.earlier, c.later), c.header);
  }
}

TEST(TextReport, LaysOutRowsWhoseTextsDoNotFitOrAreUnusual) {
  const std::string earlier = quoteLine("A", "X", "10.125") + quoteLine("B", "X", "1") + quoteLine("C", "X", "5");
  const std::string later = quoteLine("A", "", "123456789012.5") + quoteLine("B", "TWENTY CHARACTERS 20", "1.5") +
                            "C         NAME\r\n" + quoteLine("NEW", "UNMATCHED", "99999.999");
  const std::string expected =
      "Period: 15-01-2023/20-02-2023\r\n"
      "\r\n"
      // A price text too long for its field pushes the rest to the right.
      "       1 (  1)                      123456789012,50  (     10,125)\r\n"
      "       2 (  2) TWENTY CHARACTERS 20       1,50  (      1,00 )\r\n"
      // A name that holds a newline spreads the row over two lines; the
      // short line keeps the rest of the previous name and its price.
      "       3 (  3) NAME\r\n"
      "Y CHARACTERS 20       1,50  (      5,00 )\r\n"
      "       4 (---) UNMATCHED              99999,999 (   ------- )\r\n";
  EXPECT_EQ(textReportOf(earlier, later), expected);
}

TEST(TextReport, PutsPriceTextsWithoutCommaInTheWiderField) {
  // infinity and nan have no decimal comma, so they take the field of a
  // price with three decimals.
  const std::string earlier = quoteLine("A", "X", "nan") + quoteLine("B", "X", "-inf");
  const std::string later = quoteLine("A", "X", "inf") + quoteLine("B", "X", "2");
  EXPECT_EQ(textReportOf(earlier, later),
            "Period: 15-01-2023/20-02-2023\r\n"
            "\r\n"
            "       1 (  1) X                       infinity (        nan)\r\n"
            "       2 (  2) X                          2,00  (  -infinity)\r\n");
}

TEST(TextReport, EmptyLaterListLeavesTheHeaderOnly) {
  EXPECT_EQ(textReportOf(quoteLine("A", "X", "1"), ""), "Period: 15-01-2023/20-02-2023\r\n\r\n");
}

}  // namespace
}  // namespace tollvane
