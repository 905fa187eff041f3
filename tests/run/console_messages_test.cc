// End-to-end runs of the tollvane binary: every console message, the exit
// status and what each outcome leaves in the directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/html_report_parts.h"
#include "support/quote_lines.h"
#include "support/run_on_lists.h"
#include "support/run_tool.h"
#include "support/small_lists.h"
#include "support/temp_dir.h"

namespace tollvane {
namespace {

using testing::quoteLine;
using testing::runTool;
using testing::TempDir;

// These are references, so the tests compare against the shared small-list strings themselves and
// not against copies kept here.
const std::string& kEarlier = testing::kSmallEarlier;
const std::string& kLater = testing::kSmallLater;
const std::string& kTextHeader = testing::kSmallTextHeader;
const std::string& kTextRows = testing::kSmallTextRows;
// Serves two checks: it is the entire HTML file when the later list cannot be opened, and only the
// beginning of it after a complete run.
const std::string kHtmlHead = testing::htmlHead(2);

// Expected whenever the number of arguments is not two; the table tries none, one and three.
const std::string kUsage = "\r\nTollvane. Usage: TOLLVANE.EXE <yyyymmdd> <yyyymmdd>\r\n\r\n";
const std::string kCreated = "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\n";

// Gives the two files the names that most cases pass as arguments. Cases about a missing or
// special list write their own files instead, so that one name stays free.
void bothLists(const TempDir& dir) {
  dir.write("20240301", kEarlier);
  dir.write("20240315", kLater);
}

// A fatal assertion returns only from the function it stands in, which must return void. If one of
// these helpers fails, the failure is recorded but the calling setup goes on.
void makeDirectory(const TempDir& dir, const char* name) { ASSERT_EQ(::mkdir(dir.file(name).c_str(), 0755), 0); }
void makeFifo(const TempDir& dir, const char* name) { ASSERT_EQ(::mkfifo(dir.file(name).c_str(), 0644), 0); }
// The target is stored as given and need not exist, which is how the table gets a dangling link
// from "nowhere".
void makeLink(const TempDir& dir, const char* target, const char* name) {
  ASSERT_EQ(::symlink(target, dir.file(name).c_str()), 0);
}

struct Case {
  const char* name;
  std::function<void(const TempDir&)> setUp;
  std::vector<std::string> arguments;
  std::string console;
  int exitStatus;
  // The report files afterwards: their content, or nullopt where none may exist.
  std::optional<std::string> textReport;
  std::optional<std::string> htmlReport;
  // What standard error gets: the hints for the user.
  std::string hints = "";
};

const std::string kTryHelp = "Try 'tollvane --help' for the options.\n";

// Marks a report whose content the table does not compare, for instance a path that the setup made
// a directory and that has no text to read.
const std::string kAnyContent = "\x01(any)";

TEST(ConsoleMessages, EachOutcomePrintsItsMessageAndLeavesItsFiles) {
  const std::vector<std::string> dates = {"20240301", "20240315"};
  const Case cases[] = {
      {"no arguments", bothLists, {}, kUsage, 1, std::nullopt, std::nullopt, kTryHelp},
      {"one argument", bothLists, {"20240301"}, kUsage, 1, std::nullopt, std::nullopt, kTryHelp},
      {"three arguments", bothLists, {"20240301", "20240315", "20240316"}, kUsage, 1, std::nullopt, std::nullopt,
       kTryHelp},
      {"the same date twice", bothLists, {"20240301", "20240301"},
       "\r\nError: date 20240301 must be a date before 20240301.\r\n", 1, std::nullopt, std::nullopt},
      {"the later date first", bothLists, {"20240315", "20240301"},
       "\r\nError: date 20240315 must be a date before 20240301.\r\n", 1, std::nullopt, std::nullopt},
      {"two words are both 0", bothLists, {"earlier", "later"},
       "\r\nError: date earlier must be a date before later.\r\n", 1, std::nullopt, std::nullopt,
       "tollvane: earlier holds no date (yyyymmdd or yyyy-mm-dd)\n"
       "tollvane: later holds no date (yyyymmdd or yyyy-mm-dd)\n"},
      {"a word and a date after it", bothLists, {"20240315", "later"},
       "\r\nError: date 20240315 must be a date before later.\r\n", 1, std::nullopt, std::nullopt,
       "tollvane: later holds no date (yyyymmdd or yyyy-mm-dd)\n"},
      {"dates in names", [](const TempDir& d) { d.write("prices-2024-03-01.txt", kEarlier); d.write("q_20240315", kLater); },
       {"prices-2024-03-01.txt", "q_20240315"}, kCreated, 0, kTextHeader + kTextRows, kAnyContent},
      {"both lists missing", [](const TempDir&) {}, dates, "Error: file 20240301 not found\r\n", 1,
       std::nullopt, std::nullopt},
      {"later list missing", [](const TempDir& d) { d.write("20240301", kEarlier); }, dates,
       "Error: file 20240315 not found\r\n", 1, std::nullopt, std::nullopt},
      {"a dangling link is not found", [](const TempDir& d) { bothLists(d); makeLink(d, "nowhere", "20240316"); },
       {"20240301", "20240316"}, "Error: file 20240316 not found\r\n", 1, std::nullopt, std::nullopt},
      {"the file name is the argument text",
       [](const TempDir& d) { d.write("+20240301", kEarlier); d.write("20240315", kLater); },
       {"+20240301", "20240315"}, kCreated, 0, kAnyContent, kAnyContent},
      {"the unsigned file name is not the signed argument", bothLists, {"+20240301", "20240315"},
       "Error: file +20240301 not found\r\n", 1, std::nullopt, std::nullopt},
      {"earlier list is a directory", [](const TempDir& d) { makeDirectory(d, "20240301"); d.write("20240315", kLater); },
       dates, "Error: cannot open file 20240301\r\n", 1, std::nullopt, std::nullopt},
      {"earlier list is a FIFO", [](const TempDir& d) { makeFifo(d, "20240301"); d.write("20240315", kLater); },
       dates, "Error: cannot open file 20240301\r\n", 1, std::nullopt, std::nullopt},
      {"earlier list is a device", [](const TempDir& d) { makeLink(d, "/dev/null", "20240301"); d.write("20240315", kLater); },
       dates, "Error: cannot open file 20240301\r\n", 1, std::nullopt, std::nullopt},
      {"later list is a directory", [](const TempDir& d) { d.write("20240301", kEarlier); makeDirectory(d, "20240315"); },
       dates, "Error: cannot open file 20240315\r\n", 1, kTextHeader, kHtmlHead},
      {"later list is a FIFO", [](const TempDir& d) { d.write("20240301", kEarlier); makeFifo(d, "20240315"); },
       dates, "Error: cannot open file 20240315\r\n", 1, kTextHeader, kHtmlHead},
      {"text report cannot be created", [](const TempDir& d) { bothLists(d); makeDirectory(d, "TOLLVANE.PRN"); },
       dates, "Fout: cannot create file TOLLVANE.PRN\r\n", 1, kAnyContent, std::nullopt},
      {"HTML report cannot be created", [](const TempDir& d) { bothLists(d); makeDirectory(d, "tollvane.html"); },
       dates, "Error: cannot create file tollvane.html\r\n", 1, "", kAnyContent},
      {"a complete run", bothLists, dates, kCreated, 0, kTextHeader + kTextRows, kAnyContent},
      {"existing reports are overwritten",
       [](const TempDir& d) { bothLists(d); d.write("TOLLVANE.PRN", std::string(5000, 'x')); d.write("tollvane.html", "old"); },
       dates, kCreated, 0, kTextHeader + kTextRows, kAnyContent},
      {"an empty later list", [](const TempDir& d) { d.write("20240301", kEarlier); d.write("20240315", ""); },
       dates, kCreated, 0, kTextHeader, kAnyContent},
      {"a leading blank counts for the file name, not for the date",
       [](const TempDir& d) { d.write(" 20240301", kEarlier); d.write("20240315", kLater); },
       {" 20240301", "20240315"}, kCreated, 0, kTextHeader + kTextRows, kAnyContent},
      {"the blank-free name is another file", bothLists, {" 20240301", "20240315"},
       "Error: file  20240301 not found\r\n", 1, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.setUp(dir);
    const testing::ToolResult result = runTool(dir.path(), c.arguments);
    EXPECT_EQ(result.standardOutput, c.console);
    EXPECT_EQ(result.standardError, c.hints);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    const std::pair<const char*, const std::optional<std::string>*> reports[] = {
        {"TOLLVANE.PRN", &c.textReport}, {"tollvane.html", &c.htmlReport}};
    for (const auto& [file, expected] : reports) {
      SCOPED_TRACE(file);
      if (!expected->has_value()) {
        EXPECT_FALSE(dir.exists(file));
      } else if (**expected != kAnyContent) {
        EXPECT_EQ(dir.read(file), **expected);
      }
    }
  }
}

TEST(ConsoleMessages, ACompleteRunWritesBothReportsWhole) {
  TempDir dir;
  bothLists(dir);
  ASSERT_EQ(runTool(dir.path(), {"20240301", "20240315"}).exitStatus, 0);
  EXPECT_EQ(dir.read("TOLLVANE.PRN"), kTextHeader + kTextRows);
  const std::string html = dir.read("tollvane.html");
  // Searching backwards from position 0 can match only at the very start, so this tests the prefix
  // without scanning the report.
  EXPECT_EQ(html.rfind(kHtmlHead, 0), 0u);
  const std::string end = testing::kRankingTableEnd;
  // Must be fatal: with a report shorter than `end`, the unsigned subtraction below would wrap
  // around and substr would throw.
  ASSERT_GE(html.size(), end.size());
  EXPECT_EQ(html.substr(html.size() - end.size()), end);
  // find returns the first match. The check above already places one at the very end, so a
  // different position proves another one before it.
  EXPECT_NE(html.find(end), html.size() - end.size());  // the closing appears twice
}

TEST(ConsoleMessages, AConsoleNobodyReadsDoesNotStopTheRun) {
  TempDir dir;
  bothLists(dir);
  testing::ToolOptions options;
  options.consoleClosed = true;
  // The console text of this run is not compared; the exit status and the reports show that the
  // run went on to its end.
  const testing::ToolResult result = runTool(dir.path(), {"20240301", "20240315"}, options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir.read("TOLLVANE.PRN"), kTextHeader + kTextRows);
  EXPECT_TRUE(dir.read("tollvane.html").ends_with(testing::kRankingTableEnd));
}

// Copies the examples into the test's own directory, because the tool writes its reports next to
// the lists it reads.
void exampleLists(const TempDir& dir) {
  dir.write("20240301", testing::readFile(std::string(TOLLVANE_EXAMPLES) + "/20240301"));
  dir.write("20240315", testing::readFile(std::string(TOLLVANE_EXAMPLES) + "/20240315"));
}

// The reports of the example lists, checked in once and checked against the
// model of the tool in tests/model.
std::string expectedReport(const char* name) { return testing::readFile(std::string(TOLLVANE_EXPECTED) + "/" + name); }

TEST(ConsoleMessages, RunsTheExampleLists) {
  TempDir dir;
  exampleLists(dir);
  const testing::ToolResult result = runTool(dir.path(), {"20240301", "20240315"});
  EXPECT_EQ(result.standardOutput, kCreated);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir.read("TOLLVANE.PRN"), expectedReport("TOLLVANE.PRN"));
  EXPECT_EQ(dir.read("tollvane.html"), expectedReport("tollvane.html"));
}

// A report opened on a descriptor that was closed at the start would also
// take every console message written after it.
TEST(ConsoleMessages, ClosedStandardStreamsNeverReachAReport) {
  // Holds no expected values: each outcome is first run with all streams open, and that run
  // supplies them.
  struct Outcome {
    const char* name;
    std::function<void(const TempDir&)> setUp;
  };
  const Outcome outcomes[] = {
      {"a complete run", exampleLists},
      {"later list cannot be opened",
       [](const TempDir& d) {
         exampleLists(d);
         // The name must be free first, since mkdir fails on an existing file; the same holds for
         // the symlink in the next outcome.
         ASSERT_EQ(::unlink(d.file("20240315").c_str()), 0);
         makeDirectory(d, "20240315");
       }},
      {"later list cannot be read",
       [](const TempDir& d) {
         exampleLists(d);
         ASSERT_EQ(::unlink(d.file("20240315").c_str()), 0);
         // /proc/self is resolved by the process that opens it, so the tool gets its own memory.
         // Opening that succeeds, but reading from offset 0 fails because nothing is mapped there,
         // which puts the error after the opening of the list.
         makeLink(d, "/proc/self/mem", "20240315");
       }},
  };
  const std::vector<std::string> dates = {"20240301", "20240315"};
  for (const Outcome& outcome : outcomes) {
    SCOPED_TRACE(outcome.name);
    // Stays alive through all the rounds below, since each one reads its reports again for
    // comparison.
    TempDir normal;
    outcome.setUp(normal);
    const testing::ToolResult expected = runTool(normal.path(), dates);
    // All three outcomes must get as far as creating both reports; without them there would be
    // nothing for a stray message to land in.
    ASSERT_TRUE(normal.exists("TOLLVANE.PRN"));
    ASSERT_TRUE(normal.exists("tollvane.html"));
    // Each bit of `closed` stands for one descriptor, so 1 to 7 covers every combination but the
    // one with nothing closed. For example 5, binary 101, closes 0 and 2 and gives the trace
    // "closed: 0 2". Since open returns the lowest free number, a file opened by such a run could
    // become descriptor 0, 1 or 2.
    for (int closed = 1; closed < 8; ++closed) {
      testing::ToolOptions options;
      std::string trace = "closed:";
      for (int fd = 0; fd < 3; ++fd) {
        if ((closed & (1 << fd)) == 0) continue;
        options.closedDescriptors.push_back(fd);
        trace += " " + std::to_string(fd);
      }
      SCOPED_TRACE(trace);
      TempDir dir;
      outcome.setUp(dir);
      const testing::ToolResult result = runTool(dir.path(), dates, options);
      EXPECT_EQ(result.exitStatus, expected.exitStatus);
      // Bit 2 is descriptor 1. With standard output closed there is no console text to compare, so
      // only the rounds 1, 4 and 5 check it; the exit status must match in all seven.
      if ((closed & 2) == 0) {
        EXPECT_EQ(result.standardOutput, expected.standardOutput);
      }
      EXPECT_EQ(result.standardError, "");
      // A message written into a report would add or replace bytes, so both files must equal those
      // of the normal run exactly.
      EXPECT_EQ(dir.read("TOLLVANE.PRN"), normal.read("TOLLVANE.PRN"));
      EXPECT_EQ(dir.read("tollvane.html"), normal.read("tollvane.html"));
    }
  }
}

}  // namespace
}  // namespace tollvane
