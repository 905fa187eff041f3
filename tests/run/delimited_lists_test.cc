// End-to-end runs of the tollvane binary on delimited lists (CSV and TSV
// exports): the rows each small pair gives in the CSV of --csv, lists of
// both forms in one run, the names that make a list delimited, a header
// without a code or price column, the classic reports of delimited lists,
// --decimal-comma on fixed-column lists, and --check with its hint. Every
// run is made on one, two and four workers with blocks of one and three
// lines, and must give the same bytes each time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "support/findings_hint.h"
#include "support/quote_lines.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace tollvane {
namespace {

using testing::quoteLine;
using testing::TempDir;
using testing::ToolResult;

const std::string kCsvHeader = "rank,earlier_rank,code,name,price,earlier_price,change_percent,status\r\n";
const std::string kCreated = "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\nFile rows.csv created.\r\n";

// The environments every run is made in: the default, and the walk and the
// earlier list on more workers in blocks so small that a case's lines
// cross block boundaries.
const std::vector<std::vector<std::string>> kEnvironments = {
    {"TOLLVANE_THREADS=1", "TOLLVANE_BLOCK_LINES"},
    {"TOLLVANE_THREADS=1", "TOLLVANE_BLOCK_LINES=1"},
    {"TOLLVANE_THREADS=2", "TOLLVANE_BLOCK_LINES=1"},
    {"TOLLVANE_THREADS=2", "TOLLVANE_BLOCK_LINES=3"},
    {"TOLLVANE_THREADS=4", "TOLLVANE_BLOCK_LINES=3"},
    {"TOLLVANE_THREADS=4", "TOLLVANE_BLOCK_LINES=1"},
};

struct ListFile {
  std::string name;
  std::string bytes;
};

// What a run printed and left: standard output and error, the status, and
// the outputs by name ("(none)" for one not written).
struct Outcome {
  ToolResult result;
  std::string textReport;
  std::string htmlReport;
  std::string csv;

  bool operator==(const Outcome& other) const {
    return result.exitStatus == other.result.exitStatus && result.standardOutput == other.result.standardOutput &&
           result.standardError == other.result.standardError && textReport == other.textReport &&
           htmlReport == other.htmlReport && csv == other.csv;
  }
};

std::string contentOf(const TempDir& dir, const std::string& name) {
  return dir.exists(name) ? dir.read(name) : "(none)";
}

Outcome runOnce(const std::vector<ListFile>& lists, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment) {
  TempDir dir;
  for (const ListFile& list : lists) dir.write(list.name, list.bytes);
  testing::ToolOptions options;
  options.environment = environment;
  Outcome outcome{testing::runTool(dir.path(), arguments, options), {}, {}, {}};
  outcome.textReport = contentOf(dir, "TOLLVANE.PRN");
  outcome.htmlReport = contentOf(dir, "tollvane.html");
  outcome.csv = contentOf(dir, "rows.csv");
  return outcome;
}

// Runs in every environment of kEnvironments; every run must give what the
// first gave, which is returned.
Outcome runEverywhere(const std::vector<ListFile>& lists, const std::vector<std::string>& arguments) {
  const Outcome first = runOnce(lists, arguments, kEnvironments[0]);
  for (std::size_t i = 1; i < kEnvironments.size(); ++i) {
    SCOPED_TRACE(kEnvironments[i][0] + " " + kEnvironments[i][1]);
    const Outcome outcome = runOnce(lists, arguments, kEnvironments[i]);
    EXPECT_TRUE(outcome == first) << "standard output " << ::testing::PrintToString(outcome.result.standardOutput)
                                  << "\nstandard error " << ::testing::PrintToString(outcome.result.standardError)
                                  << "\nCSV " << ::testing::PrintToString(outcome.csv);
  }
  return first;
}

std::vector<std::string> withLists(std::vector<std::string> arguments, const std::vector<ListFile>& lists) {
  for (const ListFile& list : lists) arguments.push_back(list.name);
  return arguments;
}

// The pair most cases hold in one form or another: Bravo moves up from 20 to
// 25, Charlie is new, Alpha is dropped.
const std::string kStandardRows =
    "1,2,B,Bravo,25,20,25.00,matched\r\n"
    "2,,C,Charlie,5,,,new\r\n"
    ",1,A,Alpha,,10,,dropped\r\n";

const std::string kEarlierCsv = "a-2024-03-01.csv";
const std::string kLaterCsv = "b-2024-03-15.csv";

struct RowCase {
  const char* what;
  std::vector<ListFile> lists;
  std::string rows;
  // The hints on standard error.
  std::string hints = "";
  std::vector<std::string> options = {};
};

void checkRows(const std::vector<RowCase>& cases) {
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments = c.options;
    arguments.push_back("--csv=rows.csv");
    const Outcome outcome = runEverywhere(c.lists, withLists(arguments, c.lists));
    EXPECT_EQ(outcome.result.exitStatus, 0);
    EXPECT_EQ(outcome.result.standardOutput, kCreated);
    EXPECT_EQ(outcome.result.standardError, c.hints);
    EXPECT_EQ(outcome.csv, kCsvHeader + c.rows);
  }
}

TEST(DelimitedLists, ReadEveryDelimiterAndColumnName) {
  checkRows({
      {"comma, code name price",
       {{kEarlierCsv, "code,name,price\nA,Alpha,10\nB,Bravo,20\n"},
        {kLaterCsv, "code,name,price\nB,Bravo,25\nC,Charlie,5\n"}},
       kStandardRows},
      {"semicolon, symbol description close, decimal comma",
       {{kEarlierCsv, "Symbol;Description;Close\r\nA;Alpha;10,00\r\nB;Bravo;20\r\n"},
        {kLaterCsv, "SYMBOL ; DESCRIPTION ; CLOSE\r\nB;Bravo;25,0\r\nC;Charlie;5\r\n"}},
       kStandardRows},
      {"TAB, ticker security last, a .tsv list",
       {{"a-2024-03-01.tsv", "ticker\tsecurity\tlast\nA\tAlpha\t10\nB\tBravo\t20\n"},
        {"b-2024-03-15.tsv", "Ticker\tSecurity\tLast\nB\tBravo\t25.0\nC\tCharlie\t5\n"}},
       kStandardRows},
      {"isin, columns in any order among others",
       {{kEarlierCsv, "date,price,volume,isin,name\n2024-03-01,10,5,A,Alpha\n2024-03-01,20,7,B,Bravo\n"},
        {kLaterCsv, "\"Name\",\"Last\",\"ISIN\",\"Close\"\nBravo,25,B,99\nCharlie,5,C,99\n"}},
       kStandardRows},
      {"no name column",
       {{kEarlierCsv, "code,price\nA,10\nB,20\n"}, {kLaterCsv, "price;code\n25;B\n5;C\n"}},
       "1,2,B,,25,20,25.00,matched\r\n2,,C,,5,,,new\r\n,1,A,,,10,,dropped\r\n"},
      {"a byte order mark and CR LF",
       {{kEarlierCsv, "\xEF\xBB\xBF" "code,name,price\r\nA,Alpha,10\r\nB,Bravo,20\r\n"},
        {kLaterCsv, "\xEF\xBB\xBF" "code;name;price\r\nB;Bravo;25\r\nC;Charlie;5"}},
       kStandardRows},
  });
}

TEST(DelimitedLists, ReadQuotedFieldsBlankLinesAndShortLines) {
  checkRows({
      {"quoted delimiter, doubled quote, line break",
       {{kEarlierCsv, "code,name,price\n\"A\",\"Alpha, Inc.\",10\nB,\"Bravo \"\"B\"\"\",20\n"},
        {kLaterCsv, "code,name,price\nB,\"Bravo\r\nNew\",\"25\"\n  C  ,  \"Charlie; Co\"  ,  5  \n"}},
       "1,2,B,Bravo New,25,20,25.00,matched\r\n"
       "2,,C,Charlie; Co,5,,,new\r\n"
       ",1,A,\"Alpha, Inc.\",,10,,dropped\r\n"},
      // A rank is a line's number among the data lines that are not blank;
      // a record over two lines is one.
      {"blank lines and a record over lines",
       {{kEarlierCsv, "\ncode,name,price\n\nA,Alpha,10\n   \nB,Bravo,20\n\n"},
        {kLaterCsv, "code,name,price\nX,\"one\n\ntwo\",1\n\nB,Bravo,25\n\r\nC,Charlie,5\n"}},
       "1,,X,one  two,1,,,new\r\n2,2,B,Bravo,25,20,25.00,matched\r\n3,,C,Charlie,5,,,new\r\n"
       ",1,A,Alpha,,10,,dropped\r\n"},
      {"a short line, an empty price, a price that is no number",
       {{kEarlierCsv, "code,name,price\nA,Alpha,\nB,Bravo,20\n"},
        {kLaterCsv, "code,name,price\nB,Bravo,x\nC,Charlie\nD\n"}},
       "1,2,B,Bravo,nan,20,nan,matched\r\n2,,C,Charlie,nan,,,new\r\n3,,D,,nan,,,new\r\n"
       ",1,A,Alpha,,nan,,dropped\r\n",
       "tollvane: b-2024-03-15.csv: 3 lines not read as they look; tollvane --check lists them\n"},
      {"a quote left open takes the rest of the list",
       {{kEarlierCsv, "code,name,price\nA,Alpha,10\nB,Bravo,20\n"},
        {kLaterCsv, "code,name,price\nB,Bravo,25\nC,\"Charlie,5\nD,Delta,1\n"}},
       "1,2,B,Bravo,25,20,25.00,matched\r\n2,,C,\"Charlie,5 D,Delta,1\",nan,,,new\r\n"
       ",1,A,Alpha,,10,,dropped\r\n",
       "tollvane: b-2024-03-15.csv: 1 line not read as they look; tollvane --check lists them\n"},
  });
}

TEST(DelimitedLists, ReadPricesWithTheirSeparators) {
  checkRows({
      {"thousands separators between groups of three",
       {{kEarlierCsv, "code,name,price\nA,Alpha,\"1,234.50\"\nB,Bravo,1'000\n"},
        {kLaterCsv, "code;name;price\nB;Bravo;1.250,00\nC;Charlie;\"1 234 567,5\"\nD;Delta;1\xC2\xA0" "000\n"}},
       "1,2,B,Bravo,1250,1000,25.00,matched\r\n2,,C,Charlie,1234567.5,,,new\r\n3,,D,Delta,1000,,,new\r\n"
       ",1,A,Alpha,,1234.5,,dropped\r\n"},
      {"separators that are not",
       {{kEarlierCsv, "code,name,price\nA,Alpha,\"12,50\"\nB,Bravo,\"1,2345\"\n"},
        {kLaterCsv, "code;name;price\nB;Bravo;12.50\nC;Charlie;1.234 567,5\n"}},
       "1,2,B,Bravo,nan,nan,nan,matched\r\n2,,C,Charlie,nan,,,new\r\n,1,A,Alpha,,nan,,dropped\r\n",
       "tollvane: a-2024-03-01.csv: 2 lines not read as they look; tollvane --check lists them\n"
       "tollvane: b-2024-03-15.csv: 2 lines not read as they look; tollvane --check lists them\n"},
      // --decimal-comma is for fixed-column lists: a delimited list keeps
      // the mark its delimiter gives.
      {"--decimal-comma leaves delimited lists alone",
       {{kEarlierCsv, "code,name,price\nA,Alpha,10.0\nB,Bravo,\"2,000\"\n"},
        {kLaterCsv, "code;name;price\nB;Bravo;2500\nC;Charlie;5,5\n"}},
       "1,2,B,Bravo,2500,2000,25.00,matched\r\n2,,C,Charlie,5.5,,,new\r\n,1,A,Alpha,,10,,dropped\r\n",
       "",
       {"--decimal-comma"}},
  });
}

TEST(DelimitedLists, ReadUtf8AndWindows1252Texts) {
  checkRows({
      {"UTF-8 and Windows-1252 names and codes",
       {{kEarlierCsv, "code,name,price\nA,Caf\xC3\xA9 Cr\xC3\xA8me,10\n\xC3\x89T\xC3\x89,\xC3\x89t\xC3\xA9 \xE2\x82\xAC,20\n"},
        {kLaterCsv, "code;name;price\n\xC9T\xC9;\xC9t\xE9 \x80;25\nC;M\xFCller \x93Q\x94;5\n"}},
       "1,2,\xC3\x89T\xC3\x89,\xC3\x89t\xC3\xA9 \xE2\x82\xAC,25,20,25.00,matched\r\n"
       "2,,C,M\xC3\xBCller \xE2\x80\x9CQ\xE2\x80\x9D,5,,,new\r\n"
       ",1,A,Caf\xC3\xA9 Cr\xC3\xA8me,,10,,dropped\r\n"},
      {"a field mixing both is read as Windows-1252",
       {{kEarlierCsv, "code,name,price\nA,Alpha,10\nB,Bravo,20\n"},
        {kLaterCsv, "code,name,price\nB,\xC3\xA9 and \xE9,25\nC,Charlie,5\n"}},
       "1,2,B,\xC3\x83\xC2\xA9 and \xC3\xA9,25,20,25.00,matched\r\n2,,C,Charlie,5,,,new\r\n"
       ",1,A,Alpha,,10,,dropped\r\n"},
      // Codes match whole: two ISINs alike in their first ten characters
      // are two codes.
      {"codes longer than ten characters",
       {{kEarlierCsv, "isin,name,price\nUS0378331005,Alpha,10\nUS0378331099,Bravo,20\n"},
        {kLaterCsv, "isin,name,price\nUS0378331099,Bravo,25\nUS037833100,Charlie,5\n"}},
       "1,2,US0378331099,Bravo,25,20,25.00,matched\r\n2,,US037833100,Charlie,5,,,new\r\n"
       ",1,US0378331005,Alpha,,10,,dropped\r\n"},
  });
}

TEST(DelimitedLists, MatchAcrossTheTwoForms) {
  // The fixed-column list's codes are code page 850: \x90 is E with acute.
  const std::string fixed = quoteLine("A", "ALPHA", "10") + quoteLine("\x90T\x90", "ETE", "20") +
                            quoteLine("US03783310", "TEN OF AN ISIN", "30") + quoteLine("LOWER", "LOWER", "40");
  const std::string csv =
      "code,name,price\n"
      "\xC3\x89T\xC3\x89,\xC3\x89t\xC3\xA9,25\n"     // the accented code, in UTF-8
      "US0378331005,Whole ISIN,31\n"                 // longer than the fixed column: no match
      "US03783310,First ten,32\n"                    // the fixed column's ten characters
      "lower,Lower case,41\n"                        // codes match exactly
      "\xE2\x82\xAC" "1,Euro,1\n";                  // a code that code page 850 cannot hold
  checkRows({
      {"a fixed earlier list and a CSV later list",
       {{"20240301", fixed}, {"20240315.csv", csv}},
       "1,2,\xC3\x89T\xC3\x89,\xC3\x89t\xC3\xA9,25,20,25.00,matched\r\n"
       "2,,US0378331005,Whole ISIN,31,,,new\r\n"
       "3,3,US03783310,First ten,32,30,6.67,matched\r\n"
       "4,,lower,Lower case,41,,,new\r\n"
       "5,,\xE2\x82\xAC" "1,Euro,1,,,new\r\n"
       ",1,A,ALPHA,,10,,dropped\r\n"
       ",4,LOWER,LOWER,,40,,dropped\r\n"},
      {"a CSV earlier list and a fixed later list",
       {{"20240301.csv", csv}, {"20240315", fixed}},
       "1,,A,ALPHA,10,,,new\r\n"
       "2,1,\xC3\x89T\xC3\x89,ETE,20,25,-20.00,matched\r\n"
       "3,3,US03783310,TEN OF AN ISIN,30,32,-6.25,matched\r\n"
       "4,,LOWER,LOWER,40,,,new\r\n"
       ",2,US0378331005,Whole ISIN,,31,,dropped\r\n"
       ",4,lower,Lower case,,41,,dropped\r\n"
       ",5,\xE2\x82\xAC" "1,Euro,,1,,dropped\r\n"},
  });
}

TEST(DelimitedLists, AreTheListsNamedSoOrAllWithFormatCsv) {
  const std::string earlier = "code,name,price\nA,Alpha,10\nB,Bravo,20\n";
  const std::string later = "code,name,price\nB,Bravo,25\nC,Charlie,5\n";
  const std::string fixedEarlier = quoteLine("A", "Alpha", "10") + quoteLine("B", "Bravo", "20");
  const std::string fixedLater = quoteLine("B", "Bravo", "25") + quoteLine("C", "Charlie", "5");
  checkRows({
      {".CSV and .Tsv in any case", {{"20240301.CSV", earlier}, {"20240315.Tsv", later}}, kStandardRows},
      {"dates in the names", {{"prices-2024-03-01.csv", earlier}, {"quotes_20240315.csv", later}}, kStandardRows},
      {"--format=csv for names without an extension", {{"20240301", earlier}, {"20240315.txt", later}},
       kStandardRows, "", {"--format=csv"}},
      {"--format csv", {{"20240301", earlier}, {"20240315", later}}, kStandardRows, "", {"--format", "csv"}},
      {"--format=fixed for .csv names", {{"20240301.csv", fixedEarlier}, {"20240315.csv", fixedLater}}, kStandardRows, "",
       {"--format=fixed"}},
      {"the last --format counts", {{"20240301.csv", fixedEarlier}, {"20240315", fixedLater}}, kStandardRows, "",
       {"--format=csv", "--format=fixed"}},
  });
  // Any other format is a usage failure, before anything is read.
  for (const char* format : {"--format=CSV", "--format=tsv", "--format="}) {
    SCOPED_TRACE(format);
    const Outcome outcome = runOnce({{"20240301", earlier}, {"20240315", later}}, {format, "20240301", "20240315"},
                                    kEnvironments[0]);
    EXPECT_EQ(outcome.result.exitStatus, 1);
    EXPECT_EQ(outcome.result.standardOutput, "\r\nTollvane. Usage: TOLLVANE.EXE <yyyymmdd> <yyyymmdd>\r\n\r\n");
    EXPECT_EQ(outcome.result.standardError, "Try 'tollvane --help' for the options.\n");
    EXPECT_EQ(outcome.textReport, "(none)");
  }
}

TEST(DelimitedLists, WithoutACodeOrPriceColumnEndTheRunAndChangeNoFile) {
  const std::string earlier = "code,name,price\nA,Alpha,10\n";
  const std::string later = "code,name,price\nB,Bravo,25\n";
  struct Case {
    const char* what;
    std::string earlier;
    std::string later;
    std::string message;
  };
  const Case cases[] = {
      {"the earlier list without a code", "symbol_x,name,price\nA,Alpha,10\n", later,
       "Error: file a-2024-03-01.csv has no code column\r\n"},
      {"the earlier list without a price", "code;name;value\nA;Alpha;10\n", later,
       "Error: file a-2024-03-01.csv has no price column\r\n"},
      {"the later list without a code", earlier, "name,price\nBravo,25\n",
       "Error: file b-2024-03-15.csv has no code column\r\n"},
      {"the later list without a price", earlier, "code\tname\nB\tBravo\n",
       "Error: file b-2024-03-15.csv has no price column\r\n"},
      {"the later list empty", earlier, "", "Error: file b-2024-03-15.csv has no code column\r\n"},
      {"the later list only blank lines", earlier, "\r\n  \r\n", "Error: file b-2024-03-15.csv has no code column\r\n"},
      {"neither: the first is named", "x\n", "y\n", "Error: file a-2024-03-01.csv has no code column\r\n"},
  };
  // Every output that a run writes, there before it with bytes of its own.
  const std::vector<ListFile> outputs = {{"TOLLVANE.PRN", "old report\r\n"},
                                         {"tollvane.html", "<p>old</p>"},
                                         {"page.html", "old page"},
                                         {"rows.csv", std::string("old,rows\r\n\0\x81", 12)}};
  for (const Case& c : cases) {
    for (const std::vector<std::string>& environment : kEnvironments) {
      SCOPED_TRACE(std::string(c.what) + ", " + environment[0] + " " + environment[1]);
      TempDir dir;
      dir.write(kEarlierCsv, c.earlier);
      dir.write(kLaterCsv, c.later);
      for (const ListFile& output : outputs) dir.write(output.name, output.bytes);
      testing::ToolOptions options;
      options.environment = environment;
      const ToolResult result =
          testing::runTool(dir.path(), {"--page=page.html", "--csv=rows.csv", kEarlierCsv, kLaterCsv}, options);
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.standardOutput, c.message);
      EXPECT_EQ(result.standardError, "");
      for (const ListFile& output : outputs) EXPECT_EQ(dir.read(output.name), output.bytes) << output.name;
    }
  }
  // Without the files there before, nothing is written into them (the
  // run opens and locks its outputs before it reads the later header, and
  // may leave them behind empty, as a later list that cannot be opened
  // does).
  TempDir dir;
  dir.write(kEarlierCsv, earlier);
  dir.write(kLaterCsv, "name,price\n");
  const ToolResult result = testing::runTool(dir.path(), {"--csv=rows.csv", kEarlierCsv, kLaterCsv});
  EXPECT_EQ(result.exitStatus, 1);
  for (const char* file : {"TOLLVANE.PRN", "tollvane.html", "rows.csv"}) {
    if (dir.exists(file)) {
      EXPECT_EQ(dir.read(file), "") << file;
    }
  }
}

TEST(DelimitedLists, ShowCodeAndNameInTheClassicReportsAsFixedColumnsWould) {
  // Long, accented and quoted names and codes, and characters that code
  // page 850 lacks.
  const std::string earlier =
      "isin;name;price\n"
      "US0378331005;Harbour Holding International Ltd;12,345\n"
      "\xC3\x89T\xC3\x89;\xC3\x89t\xC3\xA9 & Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9" "e S.A.;3,2\n"
      "PLN;\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x82\xAC Fund;7\n";
  const std::string later =
      "isin,name,price\n"
      "\xC3\x89T\xC3\x89,\"\xC3\x89t\xC3\xA9 & Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9" "e S.A.\",4\n"
      "US0378331005,\"Harbour Holding \"\"International\"\" Ltd\",12.5\n"
      "NEW1234567890,\"New \xE2\x80\x94 listed\r\nin March\",1\n";
  // The same lists in fixed columns, in code page 850, as the classic
  // reports must show the delimited ones.
  const std::string fixedEarlier = quoteLine("US03783310", "Harbour Holding Inte", "12.345") +
                                   quoteLine("\x90T\x90", "\x90t\x82 & Cr\x8Ame Br\x96l\x82" "e S", "3.2") +
                                   quoteLine("PLN", "?\xA2" "d? ? Fund", "7");
  const std::string fixedLater = quoteLine("\x90T\x90", "\x90t\x82 & Cr\x8Ame Br\x96l\x82" "e S", "4") +
                                 quoteLine("US03783310", "Harbour Holding \"Int", "12.5") +
                                 quoteLine("NEW1234567", "New ? listed in Marc", "1");
  const Outcome delimited = runEverywhere({{"20240301.csv", earlier}, {"20240315.csv", later}},
                                          {"--csv=rows.csv", "20240301.csv", "20240315.csv"});
  const Outcome fixed = runOnce({{"20240301", fixedEarlier}, {"20240315", fixedLater}},
                                {"--csv=rows.csv", "20240301", "20240315"}, kEnvironments[0]);
  EXPECT_EQ(delimited.result.exitStatus, 0);
  EXPECT_EQ(fixed.result.exitStatus, 0);
  EXPECT_EQ(delimited.textReport, fixed.textReport);
  EXPECT_EQ(delimited.htmlReport, fixed.htmlReport);
  EXPECT_EQ(delimited.textReport,
            "Period: 01-03-2024/15-03-2024\r\n\r\n"
            "       1 (  2) \x90t\x82 & Cr\x8Ame Br\x96l\x82" "e S       4,00  (      3,20 )\r\n"
            "       2 (  1) Harbour Holding \"Int      12,50  (     12,345)\r\n"
            "       3 (---) New ? listed in Marc       1,00  (   ------- )\r\n");
  // The CSV shows them whole, in UTF-8.
  EXPECT_EQ(delimited.csv,
            kCsvHeader +
                "1,2,\xC3\x89T\xC3\x89,\xC3\x89t\xC3\xA9 & Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9" "e S.A.,4,3.2,25.00,matched\r\n"
                "2,1,US0378331005,\"Harbour Holding \"\"International\"\" Ltd\",12.5,12.345,1.26,matched\r\n"
                "3,,NEW1234567890,New \xE2\x80\x94 listed in March,1,,,new\r\n"
                ",3,PLN,\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x82\xAC Fund,,7,,dropped\r\n");
}

TEST(DecimalCommaOption, ReadsFixedColumnPricesWithADecimalComma) {
  const std::string earlier = quoteLine("A", "ALPHA", "12,50") + quoteLine("B", "BRAVO", "1.234,50") +
                              quoteLine("C", "CHARLIE", "1.234.567,89") + quoteLine("D", "DELTA", "12.5");
  const std::string later = quoteLine("A", "ALPHA", "15") + quoteLine("B", "BRAVO", "2.469") +
                            quoteLine("C", "CHARLIE", "-0,5") + quoteLine("D", "DELTA", ",5");
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string rows;
  };
  const Case cases[] = {
      {"with --decimal-comma", {"--decimal-comma"},
       "1,1,A,ALPHA,15,12.5,20.00,matched\r\n"
       "2,2,B,BRAVO,2469,1234.5,100.00,matched\r\n"
       "3,3,C,CHARLIE,-0.5,1234567.89,-100.00,matched\r\n"
       "4,4,D,DELTA,0.5,12,-95.83,matched\r\n"},
      // Without it, as ever: the scan stops at the comma, a point is the
      // decimal mark, and ",5" is no number, so that the later line keeps
      // the price of the line before.
      {"without it", {},
       "1,1,A,ALPHA,15,12,25.00,matched\r\n"
       "2,2,B,BRAVO,2.469,1.234,100.08,matched\r\n"
       "3,3,C,CHARLIE,-0,1.234,-100.00,matched\r\n"
       "4,4,D,DELTA,-0,12.5,-100.00,matched\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments = c.options;
    for (const char* argument : {"--csv=rows.csv", "20240301", "20240315"}) arguments.push_back(argument);
    const Outcome outcome = runEverywhere({{"20240301", earlier}, {"20240315", later}}, arguments);
    EXPECT_EQ(outcome.result.exitStatus, 0);
    EXPECT_EQ(outcome.csv, kCsvHeader + c.rows);
  }
}

TEST(DecimalCommaOption, ChangesNothingForPricesWithoutComma) {
  // Whole prices read the same either way: every output is the same bytes.
  const std::string earlier = quoteLine("A", "ALPHA", "12") + quoteLine("B", "BRAVO", "250") + quoteLine("", "", "");
  const std::string later = quoteLine("B", "BRAVO", "260") + quoteLine("A", "ALPHA", "11") + "XYZ       SHORT\r\n";
  const std::vector<ListFile> lists = {{"20240301", earlier}, {"20240315", later}};
  const Outcome plain = runEverywhere(lists, {"--csv=rows.csv", "--check", "20240301", "20240315"});
  const Outcome withOption =
      runEverywhere(lists, {"--decimal-comma", "--csv=rows.csv", "--check", "20240301", "20240315"});
  EXPECT_TRUE(plain == withOption) << plain.csv << withOption.csv;
  EXPECT_NE(plain.result.standardError, "");
}

struct CheckCase {
  const char* what;
  std::vector<ListFile> lists;
  std::string findings;
};

// Runs with --check (first and last among the arguments) and without: the
// findings go to standard error, and without --check only the hint of each
// list that has them; standard output, the status and every file stay the
// same.
void checkFindings(const std::vector<CheckCase>& cases) {
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> arguments = withLists({"--csv=rows.csv"}, c.lists);
    const Outcome plain = runEverywhere(c.lists, arguments);
    EXPECT_EQ(plain.result.exitStatus, 0);
    EXPECT_EQ(plain.result.standardError, testing::hintsFor(c.findings));
    for (const bool first : {true, false}) {
      std::vector<std::string> checked = arguments;
      checked.insert(first ? checked.begin() : checked.end(), "--check");
      Outcome outcome = runEverywhere(c.lists, checked);
      EXPECT_EQ(outcome.result.standardError, c.findings);
      outcome.result.standardError = plain.result.standardError;
      EXPECT_TRUE(outcome == plain);
    }
  }
}

TEST(DelimitedLists, CheckFindsTheirLinesThatAreNotReadAsTheyLook) {
  checkFindings({
      {"clean lists",
       {{kEarlierCsv, "code,name,price\nA,\"x\ny\",10\n\n\"B\",\"\",\"1,234\"\n"},
        {kLaterCsv, "code;name;price\nB;;1.234,5\nC;;\n"}},
       ""},
      {"each kind, on lines after records over lines and blank lines",
       {{kEarlierCsv,
         "code,name,price\n"     // 1
         "A,\"two\nlines\",10\n"  // 2
         "\n"                     // 4
         "B,Bravo,\"12,50\"\n"    // 5
         "A,again,11\n"           // 6
         "C,Charlie\n"            // 7
         "\"A\",\"a third\",x\n"},  // 8
        {kLaterCsv,
         "\xEF\xBB\xBF" "code;name;price\r\n"  // 1
         "B;\"Bravo\r\n\r\nnew\";12.50\r\n"     // 2
         "\r\n"                                 // 5
         "A;Alpha;n/a\r\n"                      // 6
         "A;Alpha;1\r\n"                        // 7
         "D;\"open;5\r\nE;x;1\r\n"}},           // 8
       "a-2024-03-01.csv:5: price \"12,50\" is read as nan: its \",\" is not between groups of three digits "
       "(the decimal mark of this list is \".\")\n"
       "a-2024-03-01.csv:6: code A is also on line 2; only line 2 is matched\n"
       "a-2024-03-01.csv:7: 2 fields where the header has 3: the missing ones read as empty\n"
       "a-2024-03-01.csv:8: price \"x\" is not a number: read as nan\n"
       "a-2024-03-01.csv:8: code A is also on line 2; only line 2 is matched\n"
       "b-2024-03-15.csv:2: price \"12.50\" is read as nan: its \".\" is not between groups of three digits "
       "(the decimal mark of this list is \",\")\n"
       "b-2024-03-15.csv:6: price \"n/a\" is not a number: read as nan\n"
       "b-2024-03-15.csv:8: a quote is not closed: the rest of the list is read as part of this line\n"
       "b-2024-03-15.csv:8: 2 fields where the header has 3: the missing ones read as empty\n"},
      {"a fixed earlier list and a CSV later list, each with its own findings",
       {{"20240301", quoteLine("A", "ALPHA", "12,50") + quoteLine("A", "AGAIN", "1")},
        {"20240315.csv", "code,price\nA,1\nB\n"}},
       "20240301:1: price \"12,50\" is read as 12 (a decimal comma?)\n"
       "20240301:2: code A is also on line 1; only line 1 is matched\n"
       "20240315.csv:3: 1 field where the header has 2: the missing ones read as empty\n"},
  });
}

TEST(DelimitedLists, HintCountsTheLinesWithFindings) {
  // Without --check, one line for each list, counting lines, not findings.
  std::string later = "code,name,price\n";
  for (int i = 0; i < 130; ++i) later += "C" + std::to_string(i) + ",x\n";
  const std::vector<ListFile> lists = {{kEarlierCsv, "code,name,price\nA,Alpha,x\nA,\"\n"}, {kLaterCsv, later}};
  const Outcome outcome = runEverywhere(lists, withLists({"--csv=rows.csv"}, lists));
  EXPECT_EQ(outcome.result.exitStatus, 0);
  EXPECT_EQ(outcome.result.standardOutput, kCreated);
  EXPECT_EQ(outcome.result.standardError,
            "tollvane: a-2024-03-01.csv: 2 lines not read as they look; tollvane --check lists them\n"
            "tollvane: b-2024-03-15.csv: 130 lines not read as they look; tollvane --check lists them\n");
  const Outcome one = runOnce({{kEarlierCsv, "code,price\nA,1\n"}, {kLaterCsv, "code,price\nA,\"1,5\"\n"}},
                              {kEarlierCsv, kLaterCsv}, kEnvironments[0]);
  EXPECT_EQ(one.result.standardError,
            "tollvane: b-2024-03-15.csv: 1 line not read as they look; tollvane --check lists them\n");
}

}  // namespace
}  // namespace tollvane
