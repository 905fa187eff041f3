// The CSV: quoting of its fields and its lines for matched, new and dropped
// entries, written by a whole run.
#include "reports/csv_report.h"

#include <gtest/gtest.h>

#include <string>

#include "support/quote_lines.h"
#include "support/run_on_lists.h"

namespace tollvane {
namespace {

using testing::quoteLine;

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string field;
  };
  const Case cases[] = {
      {"", 20, ""},
      {"SMITH & SONS", 20, "SMITH & SONS"},
      {"A,B", 20, "\"A,B\""},
      {"SAY \"HI\"", 20, "\"SAY \"\"HI\"\"\""},
      {"\"", 20, "\"\"\"\""},
      {"A\rB", 20, "\"A\rB\""},
      {"A\nB", 20, "\"A\nB\""},
      {"'; =1+1 \t", 20, "'; =1+1 \t"},
      {"CAF\x90", 20, "CAF\xC3\x89"},                    // code page 850 to UTF-8
      {"\x9A\x22", 20, "\"\xC3\x9C\"\"\""},              // converted and quoted
      {"ABCDEFGHIJKLMNOP", 10, "ABCDEFGHIJ"},            // at most the field's width
      {std::string(20, '\xB0'), 20, [] { std::string s; for (int i = 0; i < 20; ++i) s += "\xE2\x96\x91"; return s; }()},
      {std::string(20, '"'), 20, "\"" + std::string(40, '"') + "\""},
      // What a spreadsheet would take for a formula gets an apostrophe in front.
      {"=HYPERLINK(\"x\")", 20, "\"'=HYPERLINK(\"\"x\"\")\""},
      {"=1+1", 20, "'=1+1"},
      {"+31", 20, "'+31"},
      {"-5", 20, "'-5"},
      {"@SUM(A1)", 20, "'@SUM(A1)"},
      {"\tTAB", 20, "'\tTAB"},
      {"\rCR", 20, "\"'\rCR\""},
      {"=A,B", 20, "\"'=A,B\""},
      {"=\x90", 20, "'=\xC3\x89"},
      {std::string(20, '\xB0').replace(0, 1, "-"), 20, [] { std::string s = "'-"; for (int i = 0; i < 19; ++i) s += "\xE2\x96\x91"; return s; }()},
      {" =1", 20, " =1"},  // only the first byte counts
      {"1-1", 20, "1-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CsvField field = csvField(ListText::ofField(c.text.c_str(), c.width));
    EXPECT_EQ(field.view(), c.field);
  }
}

// Every byte alone: quoted exactly when it is a comma, a double quote, CR
// or LF, and read back by a CSV reader as its code page 850 character.
TEST(CsvField, EveryByteReadsBackAsItsCharacter) {
  for (unsigned byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char text[2] = {static_cast<char>(byte), '\0'};
    const std::string field(csvField(ListText::ofField(text, kNameWidth)).view());
    const bool special = byte == ',' || byte == '"' || byte == '\r' || byte == '\n';
    ASSERT_EQ(field.size() >= 2 && field.front() == '"' && field.back() == '"', special);
    std::string value = special ? field.substr(1, field.size() - 2) : field;
    const bool formula = byte == '=' || byte == '+' || byte == '-' || byte == '@' || byte == '\t' || byte == '\r';
    ASSERT_EQ(value.size() == 2 && value.front() == '\'', formula);
    if (formula) value.erase(0, 1);
    if (byte == '"') {
      EXPECT_EQ(value, "\"\"");
      value = "\"";
    }
    const Utf8Sequence& utf8 = kCodePage850Utf8[byte];
    EXPECT_EQ(value, std::string(utf8.bytes, utf8.size));
  }
}

// A run with --csv in a fresh directory; returns the CSV.
std::string csvOfRun(const std::string& earlier, const std::string& later) {
  const testing::ListRun run = testing::runWithOptions(earlier, later, {"--csv=out.csv"}, "out.csv");
  EXPECT_EQ(run.exitStatus, 0) << run.console;
  EXPECT_EQ(run.console, "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\nFile out.csv created.\r\n");
  return run.extraFile;
}

TEST(CsvReport, WritesALineForEveryLaterLineAndEveryDroppedLine) {
  const std::string earlier = quoteLine("AAA", "ALPHA", "10") + quoteLine("ZERO", "ZERO PRICE", "0") +
                              quoteLine("GONE", "GONE, \"QUOTED\"", "5.5") +
                              quoteLine("AAA", "ALPHA AGAIN", "11") +  // its code matched in slot 1: not dropped
                              quoteLine("CAFE", "CAF\x90", "2") + quoteLine("LEFT", "LEFT\x81", "1.25") +
                              quoteLine("NANX", "NOT A NUMBER", "4");
  const std::string later = quoteLine("CAFE", "CAF\x90", "2.5") + quoteLine("AAA", "ALPHA", "9") +
                            quoteLine("ZERO", "ZERO PRICE", "3") + quoteLine("NEW", "NEW, INC", "1e999") +
                            quoteLine("NANX", "NOT A NUMBER", "nan") +
                            // A short line: its name takes the line end and keeps the rest of the
                            // name before, and its price stays the price before, as in the reports.
                            "BBB       XY\r\n";
  EXPECT_EQ(csvOfRun(earlier, later),
            "rank,earlier_rank,code,name,price,earlier_price,change_percent,status\r\n"
            "1,5,CAFE,CAF\xC3\x89,2.5,2,25.00,matched\r\n"
            "2,1,AAA,ALPHA,9,10,-10.00,matched\r\n"
            "3,2,ZERO,ZERO PRICE,3,0,,matched\r\n"
            "4,,NEW,\"NEW, INC\",infinity,,,new\r\n"
            "5,7,NANX,NOT A NUMBER,nan,4,nan,matched\r\n"
            "6,,BBB,\"XY\n A NUMBER\",nan,,,new\r\n"
            ",3,GONE,\"GONE, \"\"QUOTED\"\"\",,5.5,,dropped\r\n"
            ",6,LEFT,LEFT\xC3\xBC,,1.25,,dropped\r\n");
}

TEST(CsvReport, InfinitiesNaNsAndChangesAsTheReportsShowThem) {
  const std::string earlier = quoteLine("A", "A", "12.345") + quoteLine("B", "B", "-0.0001") +
                              quoteLine("C", "C", "1e999") + quoteLine("D", "D", "8") + quoteLine("E", "E", "-nan");
  const std::string later = quoteLine("A", "A", "12.5") + quoteLine("B", "B", "1") + quoteLine("C", "C", "1e999") +
                            quoteLine("D", "D", "-1e999") + quoteLine("E", "E", "2");
  EXPECT_EQ(csvOfRun(earlier, later),
            "rank,earlier_rank,code,name,price,earlier_price,change_percent,status\r\n"
            "1,1,A,A,12.5,12.345,1.26,matched\r\n"
            "2,2,B,B,1,-0.0001,1000100.00,matched\r\n"
            "3,3,C,C,infinity,infinity,,matched\r\n"
            "4,4,D,D,-infinity,8,-infinity,matched\r\n"
            "5,5,E,E,2,-nan,-nan,matched\r\n");
}

// The prices as the list gave them, not as the reports round them: the
// shortest plain decimal that reads back as the same double.
TEST(CsvReport, PricesReadBackAsTheSameDouble) {
  struct Case {
    const char* listed;
    std::string csv;
  };
  const Case cases[] = {
      {"0.0001", "0.0001"},   {"8.1751", "8.1751"},     {"12.50", "12.5"},       {"100", "100"},
      {"-0", "-0"},           {"-37.63", "-37.63"},     {"1e-7", "0.0000001"},   {"1.5e3", "1500"},
      {"0.1", "0.1"},         {"1e22", "10000000000000000000000"},
      {"1152921504606846976", "1152921504606846976"},  // 2^60: every digit before the point
      {"123456789.123456789", "123456789.12345679"},     {"5e-324", "0." + std::string(323, '0') + "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed);
    const std::string csv = csvOfRun(quoteLine("X", "X", c.listed), quoteLine("X", "X", c.listed));
    EXPECT_EQ(csv, std::string("rank,earlier_rank,code,name,price,earlier_price,change_percent,status\r\n") +
                       "1,1,X,X," + c.csv + "," + c.csv + "," + (std::string(c.listed) == "-0" ? "" : "0.00") +
                       ",matched\r\n");
  }
}

TEST(CsvReport, EmptyListsGiveTheHeaderAlone) {
  EXPECT_EQ(csvOfRun("", ""), "rank,earlier_rank,code,name,price,earlier_price,change_percent,status\r\n");
}

}  // namespace
}  // namespace tollvane
