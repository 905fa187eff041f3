// End-to-end runs of a series of dates: three or more lists with --csv (or
// --page). The CSV's rank and price columns of every date are checked
// against what the test works out from the lists itself; the classic
// reports and the rows against the run on the first and the last list
// alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace tollvane {
namespace {

using testing::runTool;
using testing::TempDir;
using testing::ToolOptions;

// A line of a list: its code and its price, written as the CSV writes it
// back (the shortest decimal), so that the test can compare texts.
struct Line {
  std::string code;
  std::string price;
};

// A list of a series: its file name (which holds its date) and its lines,
// written in fixed columns or as a comma-separated export.
struct List {
  std::string name;
  std::vector<Line> lines;
  bool exported = false;
};

std::string fixedList(const std::vector<Line>& lines) {
  std::string text;
  for (const Line& line : lines) {
    char head[31];
    std::snprintf(head, sizeof head, "%-10s%-20s", line.code.c_str(), ("Name of " + line.code).c_str());
    text += head + line.price + "\r\n";
  }
  return text;
}

std::string exportList(const std::vector<Line>& lines) {
  std::string text = "Symbol,Description,Close\r\n";
  for (const Line& line : lines) text += line.code + ",Name of " + line.code + "," + line.price + "\r\n";
  return text;
}

void writeLists(const TempDir& dir, const std::vector<List>& lists) {
  for (const List& list : lists) dir.write(list.name, list.exported ? exportList(list.lines) : fixedList(list.lines));
}

std::vector<std::string> namesOf(const std::vector<List>& lists) {
  std::vector<std::string> names;
  for (const List& list : lists) names.push_back(list.name);
  return names;
}

// "rank,price" of the first line of `list` with `code`, or "," without one.
std::string cellsOf(const List& list, const std::string& code) {
  for (std::size_t i = 0; i < list.lines.size(); ++i) {
    if (list.lines[i].code == code) return std::to_string(i + 1) + "," + list.lines[i].price;
  }
  return ",";
}

// The series columns of every row, by the rules: the rows are the last
// list's lines, then the first list's lines whose code the last lacks; on
// the first and the last date a row has its own line's rank and price (none
// for a new share on the first date, or a dropped one on the last); on a
// date between, those of the first line of that list with its code.
std::vector<std::string> expectedSeriesColumns(const std::vector<List>& lists) {
  const List& first = lists.front();
  const List& last = lists.back();
  std::vector<std::string> rows;
  auto between = [&](const std::string& code) {
    std::string cells;
    for (std::size_t i = 1; i + 1 < lists.size(); ++i) cells += "," + cellsOf(lists[i], code);
    return cells;
  };
  for (std::size_t i = 0; i < last.lines.size(); ++i) {
    const std::string& code = last.lines[i].code;
    rows.push_back(cellsOf(first, code) + between(code) + "," + std::to_string(i + 1) + "," + last.lines[i].price);
  }
  for (const Line& line : first.lines) {
    if (cellsOf(last, line.code) == ",") rows.push_back(cellsOf(first, line.code) + between(line.code) + ",,");
  }
  return rows;
}

std::vector<std::string> csvLines(const std::string& csv) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = csv.find("\r\n", from)) != std::string::npos; from = end + 2) {
    lines.push_back(csv.substr(from, end - from));
  }
  EXPECT_EQ(from, csv.size()) << "the CSV ends with a line end";
  return lines;
}

// The part of a CSV line after its first `fields` fields (none of the
// test's fields holds a comma).
std::string after(const std::string& line, std::size_t fields) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < fields; ++i) at = line.find(',', at) + 1;
  return line.substr(at);
}
std::string before(const std::string& line, std::size_t fields) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < fields; ++i) at = line.find(',', at) + 1;
  return line.substr(0, at - 1);
}

// A series of `dates` fixed-column lists of random shares from a pool, so
// that codes come and go, repeat and change places from date to date.
std::vector<List> randomSeries(std::size_t dates, std::size_t lines, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<List> lists;
  for (std::size_t d = 0; d < dates; ++d) {
    List list;
    list.exported = d % 3 == 1;
    list.name = "202403" + std::string(d + 1 < 10 ? "0" : "") + std::to_string(d + 1) + (list.exported ? ".csv" : "");
    for (std::size_t i = 0; i < lines; ++i) {
      const auto share = static_cast<unsigned>(random() % (lines + lines / 2));
      list.lines.push_back({"C" + std::to_string(share), std::to_string(1 + random() % 500) + "." +
                                                             std::to_string(1 + random() % 9)});
    }
    lists.push_back(list);
  }
  // The first list's codes are distinct, so that each of its lines is a row.
  std::map<std::string, bool> seen;
  std::vector<Line> distinct;
  for (const Line& line : lists.front().lines) {
    if (!seen[line.code]) distinct.push_back(line);
    seen[line.code] = true;
  }
  lists.front().lines = distinct;
  return lists;
}

struct SeriesCase {
  const char* name;
  std::vector<List> lists;
};

std::vector<SeriesCase> seriesCases() {
  return {
      {"ThreeDatesWithACodeMissingInTheMiddle",
       {{"20240301", {{"AAA", "10"}, {"BBB", "20"}, {"CCC", "30"}, {"DDD", "40"}}},
        {"20240302", {{"CCC", "31"}, {"AAA", "11.5"}}},
        {"20240305", {{"BBB", "22"}, {"AAA", "12"}, {"EEE", "7"}}}}},
      {"FiveDatesWithRepeatsACodeOnlyInTheMiddleAndAnExport",
       {{"20240301", {{"AAA", "10"}, {"BBB", "20"}, {"CCC", "30"}}},
        // The first AAA counts; ZZZ is in no row.
        {"prices-2024-03-04.csv", {{"ZZZ", "1"}, {"AAA", "11"}, {"AAA", "99"}, {"CCC", "29"}}, true},
        {"20240305", {}},
        {"quotes_20240306", {{"EEE", "5"}, {"BBB", "19.75"}}},
        // A later line that repeats a code shows that code's points too.
        {"20240307", {{"BBB", "21"}, {"EEE", "6"}, {"BBB", "23"}, {"FFF", "0.5"}}}}},
      {"TwentyDates", randomSeries(20, 60, 7)},
  };
}

std::string earlierAndLaterReports(const TempDir& dir) {
  return dir.read("TOLLVANE.PRN") + dir.read("tollvane.html");
}

TEST(DateSeries, EveryDateGivesEachRowItsCodesRankAndPrice) {
  for (const SeriesCase& c : seriesCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeLists(dir, c.lists);
    // The same lists compared alone: the reports, the page and the rows of
    // the series are theirs.
    std::vector<std::string> pair = {"--csv=pair.csv", "--page=pair.html", c.lists.front().name,
                                     c.lists.back().name};
    ASSERT_EQ(runTool(dir.path(), pair).exitStatus, 0);
    const std::string pairReports = earlierAndLaterReports(dir);
    const std::vector<std::string> pairRows = csvLines(dir.read("pair.csv"));

    // Each list's date as yyyy-mm-dd.
    std::vector<std::string> isoDates;
    for (const List& list : c.lists) {
      const std::size_t at = list.name.find("2024");
      const std::string digits = list.name.substr(at, list.name[at + 4] == '-' ? 10 : 8);
      isoDates.push_back(digits.size() == 10 ? digits
                                             : digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" +
                                                   digits.substr(6, 2));
    }
    std::string firstSeries;
    for (const char* threads : {"1", "2", "4"}) {
      for (const char* blockLines : {"1", "3", "2048"}) {
        SCOPED_TRACE(std::string("threads ") + threads + ", block lines " + blockLines);
        std::vector<std::string> arguments = {"--csv=series.csv", "--page=series.html"};
        for (const std::string& name : namesOf(c.lists)) arguments.push_back(name);
        ToolOptions options;
        options.environment = {std::string("TOLLVANE_THREADS=") + threads,
                               std::string("TOLLVANE_BLOCK_LINES=") + blockLines};
        const testing::ToolResult result = runTool(dir.path(), arguments, options);
        ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;
        EXPECT_EQ(earlierAndLaterReports(dir), pairReports);
        // The page names every date, in order, for the script's paths.
        std::string pageDates = "\"dates\":[";
        for (std::size_t d = 0; d < c.lists.size(); ++d) pageDates += (d == 0 ? "\"" : ",\"") + isoDates[d] + "\"";
        EXPECT_NE(dir.read("series.html").find(pageDates + "],\"later\":["), std::string::npos);
        EXPECT_EQ(dir.read("pair.html").find("{\"dates\":["), std::string::npos);
        const std::string csv = dir.read("series.csv");
        if (firstSeries.empty()) firstSeries = csv;
        EXPECT_EQ(csv, firstSeries) << "the same on any number of threads and blocks";

        const std::vector<std::string> lines = csvLines(csv);
        ASSERT_EQ(lines.size(), pairRows.size());
        std::string header = pairRows[0];
        for (const std::string& day : isoDates) header += ",rank_" + day + ",price_" + day;
        EXPECT_EQ(lines[0], header);
        const std::vector<std::string> expected = expectedSeriesColumns(c.lists);
        ASSERT_EQ(expected.size() + 1, lines.size());
        for (std::size_t i = 1; i < lines.size(); ++i) {
          EXPECT_EQ(before(lines[i], 8), pairRows[i]) << "row " << i;
          EXPECT_EQ(after(lines[i], 8), expected[i - 1]) << "row " << i << ": " << lines[i];
        }
      }
    }
  }
}

const std::string kOldReport = "a report of an earlier run\r\n";

struct FailureCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string console;
};

TEST(DateSeries, AFailureNamesItsListAndChangesNoFile) {
  const std::vector<FailureCase> cases = {
      {"FirstPairOutOfOrder", {"--csv=s.csv", "20240303", "20240302", "20240304", "20240305"},
       "\r\nError: date 20240303 must be a date before 20240302.\r\n"},
      {"MiddlePairOutOfOrder", {"--csv=s.csv", "20240302", "20240304", "20240303", "20240305"},
       "\r\nError: date 20240304 must be a date before 20240303.\r\n"},
      {"LastPairOutOfOrder", {"--csv=s.csv", "20240302", "20240303", "20240305", "20240304"},
       "\r\nError: date 20240305 must be a date before 20240304.\r\n"},
      {"TwoPairsOutOfOrderNameTheFirst", {"--page=s.html", "20240302", "20240305", "20240304", "20240303"},
       "\r\nError: date 20240305 must be a date before 20240304.\r\n"},
      {"AMiddleListMissing", {"--csv=s.csv", "20240302", "20240303", "20240304.txt", "20240305"},
       "Error: file 20240304.txt not found\r\n"},
      {"AMiddleListThatCannotBeOpened", {"--csv=s.csv", "20240302", "20240304d", "20240305"},
       "Error: cannot open file 20240304d\r\n"},
      {"AMiddleExportWithoutPrices", {"--csv=s.csv", "20240302", "prices-2024-03-03.csv", "20240305"},
       "Error: file prices-2024-03-03.csv has no price column\r\n"},
      {"ThreeListsWithoutPageOrCsv", {"20240302", "20240303", "20240305"},
       "\r\nTollvane. Usage: TOLLVANE.EXE <yyyymmdd> <yyyymmdd>\r\n\r\n"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const char* name : {"20240302", "20240303", "20240304", "20240305"}) {
      dir.write(name, "AAA       ALPHA               10.00\r\n");
    }
    ASSERT_EQ(::mkdir(dir.file("20240304d").c_str(), 0755), 0);
    dir.write("prices-2024-03-03.csv", "code,name\r\nAAA,Alpha\r\n");
    for (const char* output : {"TOLLVANE.PRN", "tollvane.html", "s.csv", "s.html"}) dir.write(output, kOldReport);
    const testing::ToolResult result = runTool(dir.path(), c.arguments);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, c.console);
    for (const char* output : {"TOLLVANE.PRN", "tollvane.html", "s.csv", "s.html"}) {
      EXPECT_EQ(dir.read(output), kOldReport) << output;
    }
  }
}

TEST(DateSeries, CheckListsTheFindingsOfEveryList) {
  TempDir dir;
  dir.write("20240301", "AAA       ALPHA               10.00\r\n");
  dir.write("20240302", "AAA       ALPHA               12,50\r\n");
  dir.write("prices-2024-03-03.csv", "code,name,price\r\nAAA,Alpha,n/a\r\n");
  dir.write("20240304", "AAA       ALPHA               11.00\r\n");
  const testing::ToolResult checked =
      runTool(dir.path(), {"--check", "--csv=s.csv", "20240301", "20240302", "prices-2024-03-03.csv", "20240304"});
  EXPECT_EQ(checked.exitStatus, 0);
  EXPECT_EQ(checked.standardError,
            "20240302:1: price \"12,50\" is read as 12 (a decimal comma?)\n"
            "prices-2024-03-03.csv:2: price \"n/a\" is not a number: read as nan\n");
  const testing::ToolResult hinted =
      runTool(dir.path(), {"--csv=s.csv", "20240301", "20240302", "prices-2024-03-03.csv", "20240304"});
  EXPECT_EQ(hinted.standardError,
            "tollvane: 20240302: 1 line not read as they look; tollvane --check lists them\n"
            "tollvane: prices-2024-03-03.csv: 1 line not read as they look; tollvane --check lists them\n");
}

}  // namespace
}  // namespace tollvane
