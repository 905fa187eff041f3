// End-to-end runs with --check: the findings on standard error, one
// FILE:LINE: line each, and everything else about the run as without it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "support/directory_file_system.h"
#include "support/quote_lines.h"
#include "support/run_in_process.h"
#include "support/findings_hint.h"
#include "support/run_tool.h"
#include "support/scoped_environment.h"
#include "support/small_lists.h"
#include "support/streams.h"
#include "support/temp_dir.h"

namespace tollvane {
namespace {

using testing::quoteLine;
using testing::runTool;
using testing::TempDir;

// What a run that succeeds prints, compared as a whole string: CR LF endings and the order of the
// two messages count. A list with findings does not change it.
const std::string kCreated = "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\n";
// The file names serve as the dates too, and the earlier one has to come first: the swapped pair
// is refused before any list is read.
const std::vector<std::string> kDates = {"20240301", "20240315"};

// Every file that a run writes, by name.
const std::vector<std::string> kOutputs = {"TOLLVANE.PRN", "tollvane.html", "page.html", "rows.csv"};

// The whole contents of the two list files, byte for byte, line ends included, so that a case can
// hold blank lines, NUL bytes or a Ctrl-Z.
struct Lists {
  std::string earlier;
  std::string later;
};

// Runs the tool with `arguments` in a fresh directory holding `lists` (in
// `subdirectory`, when given) and returns what it printed and wrote.
struct Outcome {
  testing::ToolResult result;
  std::vector<std::string> outputs;  // kOutputs' contents, "(none)" for a file not written
};
// The directory lives no longer than this call, so the outputs are read into the Outcome before it
// returns. A new directory for each run also keeps a report of one run from being taken for that
// of the next.
Outcome runOn(const Lists& lists, const std::vector<std::string>& arguments, const std::string& subdirectory = "",
              const testing::ToolOptions& options = {}) {
  TempDir dir;
  std::string prefix;
  if (!subdirectory.empty()) {
    EXPECT_EQ(::mkdir(dir.file(subdirectory).c_str(), 0755), 0);
    // The same prefix serves for the lists and the outputs: with `-C quotes` the reports are
    // looked for in `quotes`, not in the directory where the tool was started.
    prefix = subdirectory + "/";
  }
  dir.write(prefix + "20240301", lists.earlier);
  dir.write(prefix + "20240315", lists.later);
  Outcome outcome{runTool(dir.path(), arguments, options), {}};
  for (const std::string& file : kOutputs) {
    // The marker keeps a file that was not written apart from one written empty. The contents go
    // in the order of kOutputs, because expectFindings() pairs the two by index.
    outcome.outputs.push_back(dir.exists(prefix + file) ? dir.read(prefix + file) : "(none)");
  }
  return outcome;
}

// Takes its first list by value and appends to that copy, so the caller's list stays as it was.
// The order of the arguments decides where an option lands: with({"--check"}, dates) puts it
// first, with(dates, {"--check"}) last.
std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// Runs `arguments` with and without --check (first, then last among the
// arguments): the findings must be `errors`, and the console, the exit
// status and every file written the same as without it.
void expectFindings(const Lists& lists, const std::vector<std::string>& arguments, const std::string& errors,
                    const std::string& subdirectory = "") {
  // This run is the yardstick for both checked runs. It gets the same lists, arguments and
  // subdirectory, so that a difference can come only from --check.
  const Outcome plain = runOn(lists, arguments, subdirectory);
  // Without --check, a line for each list that it has something to say of.
  EXPECT_EQ(plain.result.standardError, testing::hintsFor(errors));
  for (const auto& checked : {with({"--check"}, arguments), with(arguments, {"--check"})}) {
    const Outcome outcome = runOn(lists, checked, subdirectory);
    // The whole text is compared, so a finding that is missing, doubled or out of order fails as
    // well as a wrong one.
    EXPECT_EQ(outcome.result.standardError, errors);
    EXPECT_EQ(outcome.result.standardOutput, plain.result.standardOutput);
    EXPECT_EQ(outcome.result.exitStatus, plain.result.exitStatus);
    // Files that neither run writes compare equal as "(none)"; a file written by just one of the
    // runs shows up as a difference.
    for (std::size_t i = 0; i < kOutputs.size(); ++i) EXPECT_EQ(outcome.outputs[i], plain.outputs[i]) << kOutputs[i];
  }
}

// The line before a short one, whose leftovers show. Names start in column 11; SHORT NAME has ten
// characters, and what is kept of HARBOUR HOLDING starts at its twelfth, "DING": the L in the
// eleventh place is not kept.
const std::string kHarbour = quoteLine("HBH", "HARBOUR HOLDING", "12.5");

TEST(CheckOption, WritesOneLinePerFindingAndChangesNothingElse) {
  struct Case {
    const char* name;
    Lists lists;
    std::string errors;
  };
  const std::string& earlier = testing::kSmallEarlier;
  const std::string& later = testing::kSmallLater;
  const Case cases[] = {
      {"clean lists", {earlier, later}, ""},
      {"a short line", {earlier, kHarbour + "XYZ       SHORT NAME\r\n"},
       "20240315:2: short line: its name keeps \"DING\" from line 1\n"
       "20240315:2: no price: keeps 12.5, the price of line 1\n"},
      {"a decimal comma", {earlier + quoteLine("PRC", "PRICED", "12,50"), later},
       "20240301:3: price \"12,50\" is read as 12 (a decimal comma?)\n"},
      {"a repeated code", {earlier + quoteLine("NSH", "NORDIC AGAIN", "3.3"), later},
       "20240301:3: code NSH is also on line 1; only line 1 is matched\n"},
      {"a long line", {earlier, later + quoteLine("LNG", "LONG LINE", std::string(110, '1'))},
       "20240315:3: 140 characters: read as two lines\n"},
      {"a UTF-8 name", {earlier, later + quoteLine("MUL", "M\xC3\x9CLLER", "5")},
       "20240315:3: the name looks like UTF-8; names are read as code page 850\n"},
      {"a price that is not a number", {earlier, later + quoteLine("NAN", "NO PRICE", "n/a")},
       "20240315:3: price \"n/a\" is not a number: keeps 7, the price of line 2\n"},
      {"no price", {quoteLine("NOP", "NO PRICE", "") + earlier, later}, "20240301:1: no price: read as 0\n"},
      {"a NUL byte", {earlier, later + "NUL" + std::string(1, '\0') + "      NUL BYTE            1\r\n"},
       "20240315:3: NUL byte in column 4: the line is read as if it ended there\n"
       "20240315:3: short line: its name keeps \"DELTA INDEX\" from line 2\n"
       "20240315:3: no price: keeps 7, the price of line 2\n"},
      {"a Ctrl-Z inside", {earlier, later + quoteLine("CTZ", "CTRL\x1AZ", "1")},
       "20240315:3: Ctrl-Z in column 15: read as a character, not as the end of the file\n"},
      {"a blank line", {earlier + "\r\n", later},
       "20240301:3: blank line: read as an entry without code, name or price\n"},
      {"a TAB", {earlier, later + quoteLine("T\tB", "TABBED", "1")},
       "20240315:3: TAB in column 2: counted as one column, not as a move to a tab stop\n"},
      {"the earlier list's findings come first",
       {earlier + "\r\n", "\r\n" + later},
       "20240301:3: blank line: read as an entry without code, name or price\n"
       "20240315:1: blank line: read as an entry without code, name or price\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectFindings(c.lists, kDates, c.errors);
  }
}

TEST(CheckOption, TheExamplesOfItsDescription) {
  std::string earlier;
  for (int line = 1; line <= 12; ++line) {
    const std::string code = line == 3 || line == 9 ? "ABC" : "E" + std::to_string(line);
    earlier += quoteLine(code, "ENTRY " + std::to_string(line), line == 12 ? "12,50" : "10");
  }
  std::string later;
  for (int line = 1; line <= 44; ++line) {
    if (line == 6) {
      later += kHarbour;
    } else if (line == 7) {
      later += "XYZ       SHORT NAME\r\n";
    } else if (line == 20) {
      later += quoteLine("MUL", "M\xC3\x9CLLER", "5");
    } else if (line == 44) {
      // The long line comes last, so that no expected line number depends on how its second read
      // is counted.
      later += quoteLine("LNG", "LONG LINE", std::string(110, '1'));
    } else {
      later += quoteLine("E" + std::to_string(line), "ENTRY", "11");
    }
  }
  // The same on any number of workers and with blocks so small that a
  // line's findings and the long line's two reads fall into different blocks.
  for (const auto& [threads, blockLines] : {std::pair{"1", "512"}, {"4", "1"}, {"2", "3"}, {"4", "7"}}) {
    SCOPED_TRACE(std::string(threads) + " workers, blocks of " + blockLines + " lines");
    // The object needs a name: a temporary would be gone at the end of this statement, before the
    // three runs that expectFindings() makes.
    const testing::ScopedEnvironment environment(
        {std::string("TOLLVANE_THREADS=") + threads, std::string("TOLLVANE_BLOCK_LINES=") + blockLines});
    expectFindings({earlier, later}, kDates,
                   "20240301:9: code ABC is also on line 3; only line 3 is matched\n"
                   "20240301:12: price \"12,50\" is read as 12 (a decimal comma?)\n"
                   "20240315:7: short line: its name keeps \"DING\" from line 6\n"
                   "20240315:7: no price: keeps 12.5, the price of line 6\n"
                   "20240315:20: the name looks like UTF-8; names are read as code page 850\n"
                   "20240315:44: 140 characters: read as two lines\n");
  }
}

TEST(CheckOption, WritesAtMostAHundredLinesPerList) {
  std::string earlier = testing::kSmallEarlier;
  std::string later = testing::kSmallLater;
  for (int i = 0; i < 130; ++i) earlier += quoteLine("C" + std::to_string(i), "COMMA", "1,5");
  for (int i = 0; i < 101; ++i) later += "\r\n";
  std::string errors;
  for (int line = 3; line <= 102; ++line) {
    errors += "20240301:" + std::to_string(line) + ": price \"1,5\" is read as 1 (a decimal comma?)\n";
  }
  errors += "20240301: 30 more findings not shown\n";
  for (int line = 3; line <= 102; ++line) {
    errors += "20240315:" + std::to_string(line) + ": blank line: read as an entry with the name and price of line " +
              std::to_string(line - 1) + "\n";
  }
  errors += "20240315: 1 more finding not shown\n";
  expectFindings({earlier, later}, kDates, errors);
}

TEST(CheckOption, NamesEachListAsItsArgumentWithTheOtherOptions) {
  const Lists lists{testing::kSmallEarlier + "\r\n", "\r\n" + testing::kSmallLater};
  const std::string errors =
      "20240301:3: blank line: read as an entry without code, name or price\n"
      "20240315:1: blank line: read as an entry without code, name or price\n";
  {
    SCOPED_TRACE("-C: the names as given, not the paths they are read by");
    expectFindings(lists, {"-C", "quotes", "20240301", "20240315"}, errors, "quotes");
  }
  {
    SCOPED_TRACE("--page and --csv");
    // Splits the two dates with an option whose value is an argument of its own. The page and the
    // CSV file are among kOutputs, so they too must be the same with and without --check.
    expectFindings(lists, {"--page=page.html", "20240301", "--csv", "rows.csv", "20240315"}, errors);
  }
  // The outputs are opened while the earlier list is indexed, on one worker
  // or beside three others; its findings, repeated codes included, still
  // come first.
  for (const char* threads : {"TOLLVANE_THREADS=1", "TOLLVANE_THREADS=4"}) {
    SCOPED_TRACE(std::string("a failure after the earlier list has been read, ") + threads);
    TempDir dir;
    dir.write("20240301", lists.earlier + testing::kSmallEarlier);
    dir.write("20240315", lists.later);
    // A directory under the report's name makes creating the report fail, whoever runs the test.
    ASSERT_EQ(::mkdir(dir.file("TOLLVANE.PRN").c_str(), 0755), 0);
    testing::ToolOptions options;
    options.environment = {threads};
    const testing::ToolResult result = runTool(dir.path(), {"--check", "20240301", "20240315"}, options);
    EXPECT_EQ(result.standardOutput, "Fout: cannot create file TOLLVANE.PRN\r\n");
    EXPECT_EQ(result.exitStatus, 1);
    // The later list starts with a blank line, yet nothing is expected of it: the run ends before
    // its findings are written.
    EXPECT_EQ(result.standardError,
              "20240301:3: blank line: read as an entry without code, name or price\n"
              "20240301:4: code NSH is also on line 1; only line 1 is matched\n"
              "20240301:5: code HBH is also on line 2; only line 2 is matched\n");
  }
  {
    SCOPED_TRACE("a failure before any list is read");
    // Both lists exist and both have findings, so the empty standard error shows that the dates
    // are refused before the lists are looked at.
    const Outcome outcome = runOn(lists, {"--check", "20240315", "20240301"});
    EXPECT_EQ(outcome.result.standardOutput, "\r\nError: date 20240315 must be a date before 20240301.\r\n");
    EXPECT_EQ(outcome.result.standardError, "");
  }
}

TEST(CheckOption, RunsAsAlwaysWithStandardErrorClosed) {
  // The blank line gives the checked run a finding to write; with clean lists the closed
  // descriptor would not be put to use.
  const Lists lists{testing::kSmallEarlier + "\r\n", testing::kSmallLater};
  const Outcome plain = runOn(lists, kDates);
  testing::ToolOptions closed;
  closed.closedDescriptors = {2};
  const Outcome outcome = runOn(lists, {"--check", "20240301", "20240315"}, "", closed);
  EXPECT_EQ(outcome.result.standardOutput, kCreated);
  EXPECT_EQ(outcome.result.exitStatus, 0);
  // A newly opened file gets the lowest free descriptor, which may be 2 here. Findings written to
  // it would then end up inside a report, and this comparison would show it.
  EXPECT_EQ(outcome.outputs, plain.outputs);
}

TEST(CheckOption, WritesTheFindingsOfTheLinesReadBeforeAReadError) {
  // The later list fails after its first two lines, which are blank.
  const std::string later = "\r\n\r\n" + kHarbour;
  for (const bool check : {false, true}) {
    SCOPED_TRACE(check ? "with --check" : "without");
    TempDir dir;
    dir.write("20240301", testing::kSmallEarlier);
    dir.write("20240315", later);
    testing::DirectoryFileSystem files(dir.path());
    // Counts the lists opened in this run. It must start at 0 for each of the two runs, or the
    // second would have its earlier list replaced as well.
    int opened = 0;
    files.wrapList = [&](std::unique_ptr<ByteSource> source) -> std::unique_ptr<ByteSource> {
      // The earlier list is opened first and passes through unchanged; the next one is replaced by
      // a source in memory that fails partway. The test depends on this order of opening.
      if (++opened == 1) return source;
      return std::make_unique<testing::MemorySource>(later, 1, 4);
    };
    std::vector<std::string> arguments = kDates;
    if (check) arguments.insert(arguments.begin(), "--check");
    const testing::RunResult result = testing::runInProcess(files, arguments);
    EXPECT_EQ(result.console, "Error: cannot read file 20240315\r\n");
    EXPECT_EQ(result.exitStatus, 1);
    // Without --check there is no hint either: the earlier list is clean, and the later one was
    // not read to its end.
    EXPECT_EQ(result.errors, check ? "20240315:1: blank line: read as an entry without code, name or price\n"
                                     "20240315:2: blank line: read as an entry with the name and price of line 1\n"
                                   : "");
  }
}

// Without --check, each list read to its end that --check would find lines
// in gets one line on standard error, after the run's last message.
TEST(CheckOption, ItsHintNamesEachListReadToItsEndWithItsLines) {
  // Starts with a space because each case puts the list's name and its count, "1 line" or "2
  // lines", in front.
  const std::string hint = " not read as they look; tollvane --check lists them\n";
  struct Case {
    const char* name;
    std::string earlier;
    std::string later;
    std::vector<std::string> arguments;
    std::string console;
    std::string hints;
  };
  const Case cases[] = {
      {"no findings", testing::kSmallEarlier, testing::kSmallLater, kDates, kCreated, ""},
      {"one line in the later list", testing::kSmallEarlier, testing::kSmallLater + "\r\n", kDates, kCreated,
       "tollvane: 20240315: 1 line" + hint},
      // A line with a short name and a repeated code counts once.
      {"lines in both", testing::kSmallEarlier + "NSH       SHORT\r\n" + "\r\n", "\r\n\r\n" + testing::kSmallLater, kDates,
       kCreated, "tollvane: 20240301: 2 lines" + hint + "tollvane: 20240315: 2 lines" + hint},
      {"a failure after the earlier list is read", testing::kSmallEarlier + "\r\n", testing::kSmallLater,
       {"--page=20240315", "20240301", "20240315"}, "Error: cannot create file 20240315\r\n",
       "tollvane: 20240301: 1 line" + hint},
      {"with --check, none", testing::kSmallEarlier, testing::kSmallLater + "\r\n",
       {"--check", "20240301", "20240315"}, kCreated, "20240315:3: blank line: read as an entry with the name and "
                                                      "price of line 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = runOn({c.earlier, c.later}, c.arguments);
    EXPECT_EQ(outcome.result.standardOutput, c.console);
    EXPECT_EQ(outcome.result.standardError, c.hints);
  }
}

}  // namespace
}  // namespace tollvane
