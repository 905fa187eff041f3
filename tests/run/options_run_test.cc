// End-to-end runs of the tollvane binary with the options: -C, --page,
// --csv, --help and --version, their messages and what they leave behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/file_locks.h"
#include "support/run_tool.h"
#include "support/small_lists.h"
#include "support/temp_dir.h"

namespace tollvane {
namespace {

using testing::runTool;
using testing::TempDir;

const std::string& kEarlier = testing::kSmallEarlier;
const std::string& kLater = testing::kSmallLater;
const std::string kTextReport = testing::kSmallTextHeader + testing::kSmallTextRows;
// Compared byte for byte, so field order, the CR LF endings and the rounding are all fixed here.
// HBH went from 12.345 to 12.5, a rise of 0.155 / 12.345 = 1.2555 percent, printed as 1.26. A new
// entry leaves its earlier fields empty, and a dropped one leaves rank and price empty and comes
// after the ranked rows.
const std::string kCsv =
    "rank,earlier_rank,code,name,price,earlier_price,change_percent,status\r\n"
    "1,2,HBH,HARBOUR HOLDING,12.5,12.345,1.26,matched\r\n"
    "2,,DLT,DELTA INDEX,7,,,new\r\n"
    ",1,NSH,NORDIC SHIPPING,,3.2,,dropped\r\n";

// runCases also compares a case's console with this text to tell a usage failure from other
// failures, so a usage case must give exactly this string.
const std::string kUsage = "\r\nTollvane. Usage: TOLLVANE.EXE <yyyymmdd> <yyyymmdd>\r\n\r\n";
// The text report is announced before the HTML report. Cases with a page or a CSV append their own
// lines to this one.
const std::string kCreated = "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\n";
// What a usage failure adds on standard error.
const std::string kTryHelp = "Try 'tollvane --help' for the options.\n";

// Writes the two small lists into the test directory, or into a subdirectory that it creates
// first. mkdir makes one level, so "a/b" needs "a" to exist already, and a subdirectory that
// exists fails the assertion. A failed ASSERT returns from this helper alone; the caller goes on.
void listsIn(const TempDir& dir, const std::string& subdirectory = "") {
  if (!subdirectory.empty()) {
    ASSERT_EQ(::mkdir(dir.file(subdirectory).c_str(), 0755), 0);
  }
  const std::string prefix = subdirectory.empty() ? "" : subdirectory + "/";
  dir.write(prefix + "20240301", kEarlier);
  dir.write(prefix + "20240315", kLater);
}

// One run and what it must leave behind. The tables fill the members by position, and `present`
// and `absent` have the same type, so swapping those two would still compile and turn the checks
// round.
struct Case {
  const char* name;
  // Prepares the fresh directory before the lock is taken and the tool starts. An empty function
  // is skipped, as is an empty `check`.
  std::function<void(const TempDir&)> setUp;
  std::vector<std::string> arguments;
  // The whole of standard output, not a part of it, so an extra or missing message fails the case.
  std::string console;
  int exitStatus;
  // Files that must exist afterwards, and files that must not.
  std::vector<std::string> present;
  // Paths are relative to the test directory even when -C moves the run. A case can thus demand
  // q/TOLLVANE.PRN and forbid TOLLVANE.PRN in the directory where the tool was started.
  std::vector<std::string> absent;
  // Further checks of what the run left.
  std::function<void(const TempDir&)> check;
  // A file that another process holds locked while the tool runs.
  const char* lockedFile = nullptr;
};

// Runs each case on one worker and on four, where the outputs are opened,
// checked and emptied on one worker while the others index the earlier list.
void runCases(const std::vector<Case>& cases) {
  for (const char* threads : {"TOLLVANE_THREADS=1", "TOLLVANE_THREADS=4"}) {
    SCOPED_TRACE(threads);
    testing::ToolOptions options;
    options.environment = {threads};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // A new directory for each case and each worker count, so that a file left by one run cannot
      // satisfy or break the checks of the next.
      TempDir dir;
      if (c.setUp) c.setUp(dir);
      // Declared outside the `if` so that the lock is held until the iteration ends, through the
      // run and the checks after it. setUp has to come first, because it writes the file that gets
      // locked.
      std::optional<testing::HeldLock> lock;
      if (c.lockedFile != nullptr) lock.emplace(dir.file(c.lockedFile));
      const testing::ToolResult result = runTool(dir.path(), c.arguments, options);
      EXPECT_EQ(result.standardOutput, c.console);
      // A usage failure is the one outcome here that writes to standard error. Other failures put
      // their message on standard output and must leave standard error empty.
      EXPECT_EQ(result.standardError, c.console == kUsage ? kTryHelp : "");
      EXPECT_EQ(result.exitStatus, c.exitStatus);
      for (const std::string& file : c.present) EXPECT_TRUE(dir.exists(file)) << file;
      for (const std::string& file : c.absent) EXPECT_FALSE(dir.exists(file)) << file;
      if (c.check) c.check(dir);
    }
  }
}

// Serves as `present` where the run gets as far as creating the reports, and as `absent` where it
// stops earlier or works in another directory.
const std::vector<std::string> kReports = {"TOLLVANE.PRN", "tollvane.html"};

// Puts the directory before each name: in("q", kReports) gives "q/TOLLVANE.PRN" and
// "q/tollvane.html".
std::vector<std::string> in(const std::string& directory, const std::vector<std::string>& files) {
  std::vector<std::string> paths;
  for (const std::string& file : files) paths.push_back(directory + "/" + file);
  return paths;
}

// The argument lists mix in what would otherwise end the run with an error: a missing directory,
// too many operands, an empty value, an unknown option. Where --help or --version stands in the
// place of an option's value, as after -C or --csv, it still counts as the request and not as the
// value.
TEST(HelpAndVersion, WinOverEveryOtherArgumentAndEndLinesWithALineFeed) {
  TempDir dir;
  // The element type is spelled out because it cannot be deduced from nested braces.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--help"}, {"20240301", "--help"}, {"-C", "nowhere", "a", "b", "c", "--help", "--version"},
           {"--page=", "--help"}, {"-C", "--help"}, {"--pgae=x", "--help"}}) {
    const testing::ToolResult result = runTool(dir.path(), arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, "");
    EXPECT_TRUE(result.standardOutput.starts_with("Usage: tollvane [OPTION]... EARLIER LATER\n"))
        << result.standardOutput;
    for (const char* option : {"-C DIR", "--directory=DIR", "--page=FILE", "--csv=FILE", "--help", "--version"}) {
      EXPECT_NE(result.standardOutput.find(option), std::string::npos) << option;
    }
    // Scripts read it: no line ends in CR LF.
    EXPECT_EQ(result.standardOutput.find('\r'), std::string::npos);
    // The first line alone would pass the check on the start of the text; more than ten line feeds
    // show that the list of options follows it.
    EXPECT_GT(std::count(result.standardOutput.begin(), result.standardOutput.end(), '\n'), 10);
  }
  // Of the two requests the one named first decides: "--version --help" prints the version, while
  // "--help --version" above prints the help.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--version"}, {"1", "2", "3", "--version", "--help"},
                                             {"--csv", "--version"}}) {
    const testing::ToolResult result = runTool(dir.path(), arguments);
    EXPECT_EQ(result.exitStatus, 0);
    // TOLLVANE_VERSION is joined to its neighbours by the preprocessor's rules for adjacent
    // literals, so the build must define it as a quoted string and not as a bare number.
    EXPECT_EQ(result.standardOutput, "tollvane " TOLLVANE_VERSION "\n");
    EXPECT_EQ(result.standardError, "");
  }
  // Ties the tests to the 1.1 series: a version outside it fails here until this prefix is changed
  // as well.
  EXPECT_TRUE(std::string(TOLLVANE_VERSION).starts_with("1.1."));
  // All the runs above share one directory, so a single look at the end covers every one of them.
  EXPECT_FALSE(dir.exists("TOLLVANE.PRN"));
  EXPECT_FALSE(dir.exists("tollvane.html"));
}

TEST(UnknownOptions, EndTheRunBeforeAnythingIsReadOrWritten) {
  // "--hel" and "--dir=q" show that a shortened option name is not accepted, and "--page-x" that a
  // known name followed by something other than "=" or the end is another option.
  for (const char* option : {"--pgae=x", "--foo", "--hel", "--dir=q", "--page-x"}) {
    SCOPED_TRACE(option);
    TempDir dir;
    listsIn(dir);
    // A report from an earlier run. Had the tool opened and emptied its outputs before it checked
    // the options, this text would be gone.
    dir.write("TOLLVANE.PRN", "kept");
    // -C would fail if it were entered; the unknown option comes first.
    const testing::ToolResult result = runTool(dir.path(), {"-C", "nowhere", option, "20240301", "20240315"});
    // The option is named as it was typed, with its value: "--pgae=x" is reported whole, not as
    // "--pgae".
    EXPECT_EQ(result.standardOutput,
              std::string("Error: unknown option ") + option + "; tollvane --help lists the options\r\n");
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(dir.read("TOLLVANE.PRN"), "kept");
    EXPECT_FALSE(dir.exists("tollvane.html"));
  }
  // One dash is an operand, as it always was.
  TempDir dir;
  // The dates are -5 and 7, which are in order, so the run gets past the comparison of dates and
  // fails at the first list, which does not exist in this empty directory.
  EXPECT_EQ(runTool(dir.path(), {"-5", "+7"}).standardOutput, "Error: file -5 not found\r\n");
}

TEST(DirectoryOption, WorksInTheDirectoryAsIfStartedThere) {
  // Returns a check for a Case. The directory name is captured by value, so the check keeps its
  // own copy for as long as the Case holds it.
  const auto reportsAsPlain = [](const std::string& directory) {
    return [directory](const TempDir& d) { EXPECT_EQ(d.read(directory + "/TOLLVANE.PRN"), kTextReport); };
  };
  // The failing cases fix the order of the steps by giving two errors at once. With one operand
  // and -C nowhere the usage text wins, so the command line is checked before any directory is
  // entered. With the dates reversed and -C nowhere the directory message wins, so the dates are
  // compared after that. "-C q -C q" looks for q/q, which does not exist.
  runCases({
      {"-C DIR", [](const TempDir& d) { listsIn(d, "q"); }, {"-C", "q", "20240301", "20240315"}, kCreated, 0,
       in("q", kReports), kReports, reportsAsPlain("q")},
      {"--directory=DIR after the operands", [](const TempDir& d) { listsIn(d, "q"); },
       {"20240301", "20240315", "--directory=q"}, kCreated, 0, in("q", kReports), kReports, reportsAsPlain("q")},
      {"--directory DIR", [](const TempDir& d) { listsIn(d, "q"); }, {"--directory", "q", "20240301", "20240315"},
       kCreated, 0, in("q", kReports), kReports, nullptr},
      {"each -C relative to the one before",
       [](const TempDir& d) {
         // listsIn creates just the last level, so "a" has to be made before "a/b".
         ASSERT_EQ(::mkdir(d.file("a").c_str(), 0755), 0);
         listsIn(d, "a/b");
       },
       {"-C", "a", "-C", "b", "20240301", "20240315"}, kCreated, 0, in("a/b", kReports), in("a", kReports),
       reportsAsPlain("a/b")},
      {"-C .. and back",
       [](const TempDir& d) {
         listsIn(d, "q");
         // r holds no lists. The run must resolve ../q from r, after entering it, and end up in q;
         // if it stayed in r it would find nothing to read.
         ASSERT_EQ(::mkdir(d.file("r").c_str(), 0755), 0);
       },
       {"-C", "r", "-C", "../q", "20240301", "20240315"}, kCreated, 0, in("q", kReports), in("r", kReports),
       nullptr},
      {"the page and the CSV are written there too", [](const TempDir& d) { listsIn(d, "q"); },
       {"-C", "q", "--page=p.html", "--csv=c.csv", "20240301", "20240315"},
       kCreated + "File p.html created.\r\nFile c.csv created.\r\n", 0, in("q", {"p.html", "c.csv"}),
       {"p.html", "c.csv"}, [](const TempDir& d) { EXPECT_EQ(d.read("q/c.csv"), kCsv); }},
      {"a directory that does not exist", [](const TempDir& d) { listsIn(d); },
       {"-C", "nowhere", "20240301", "20240315"}, "Error: cannot enter directory nowhere\r\n", 1, {}, kReports,
       nullptr},
      {"a file is no directory", [](const TempDir& d) { listsIn(d); },
       {"--directory=20240301", "20240301", "20240315"}, "Error: cannot enter directory 20240301\r\n", 1, {},
       kReports, nullptr},
      {"the second -C fails", [](const TempDir& d) { listsIn(d, "q"); },
       {"-C", "q", "-C", "q", "20240301", "20240315"}, "Error: cannot enter directory q\r\n", 1, {},
       in("q", kReports), nullptr},
      {"entered before the dates are compared", [](const TempDir& d) { listsIn(d); },
       {"-C", "nowhere", "20240315", "20240301"}, "Error: cannot enter directory nowhere\r\n", 1, {}, kReports,
       nullptr},
      {"the command line is checked first", [](const TempDir& d) { listsIn(d); }, {"-C", "nowhere", "20240301"},
       kUsage, 1, {}, kReports, nullptr},
      {"-C without its value", [](const TempDir& d) { listsIn(d); }, {"20240301", "20240315", "-C"}, kUsage, 1, {},
       kReports, nullptr},
      {"an empty value", [](const TempDir& d) { listsIn(d); }, {"--page=", "20240301", "20240315"}, kUsage, 1, {},
       kReports, nullptr},
      {"-- ends the options", [](const TempDir& d) { listsIn(d); }, {"--", "20240301", "20240315"}, kCreated, 0,
       kReports, {}, nullptr},
      {"the lists are found by a name with an extension",
       [](const TempDir& d) {
         // No file is named by the bare date here, so the run succeeds only if the lists are
         // opened by the names as given and not by the numbers read from them.
         d.write("20240301.txt", kEarlier);
         d.write("20240315.txt", kLater);
       },
       {"20240301.txt", "20240315.txt", "--csv=c.csv"}, kCreated + "File c.csv created.\r\n", 0, {"c.csv"}, {},
       [](const TempDir& d) { EXPECT_EQ(d.read("c.csv"), kCsv); }},
  });
}

TEST(DirectoryOption, AbsoluteDirectory) {
  TempDir lists;
  listsIn(lists);
  TempDir elsewhere;
  // The tool starts in a directory without lists, so both the lists and the reports have to be
  // looked up under the absolute path.
  const testing::ToolResult result = runTool(elsewhere.path(), {"-C", lists.path(), "20240301", "20240315"});
  EXPECT_EQ(result.standardOutput, kCreated);
  EXPECT_EQ(lists.read("TOLLVANE.PRN"), kTextReport);
  EXPECT_FALSE(elsewhere.exists("TOLLVANE.PRN"));
}

TEST(DirectoryOption, DirectoryWithoutSearchPermission) {
  // Root enters any directory; then the tool runs as nobody.
  TempDir dir;
  listsIn(dir, "q");
  testing::ToolOptions options;
  if (::geteuid() == 0) {
    options.user = 65534;
    // The user nobody must be able to pass through the test directory itself; otherwise the
    // refusal could come from there and not from q.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  }
  // Read and write without the search bit: entering a directory needs search permission, so even
  // the owner is refused when the test does not run as root.
  ASSERT_EQ(::chmod(dir.file("q").c_str(), 0600), 0);
  const testing::ToolResult result = runTool(dir.path(), {"-C", "q", "20240301", "20240315"}, options);
  // Given back before the checks, because looking for q/TOLLVANE.PRN below needs search permission
  // on q when the test is not root.
  ASSERT_EQ(::chmod(dir.file("q").c_str(), 0755), 0);
  EXPECT_EQ(result.standardOutput, "Error: cannot enter directory q\r\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_FALSE(dir.exists("q/TOLLVANE.PRN"));
}

TEST(ExtraFiles, AreAnnouncedAfterTheReportsAndLeaveTheReportsAsTheyWere) {
  TempDir plain;
  listsIn(plain);
  ASSERT_EQ(runTool(plain.path(), {"20240301", "20240315"}).standardOutput, kCreated);
  TempDir dir;
  listsIn(dir);
  // The CSV is named before the page, and the options stand between the operands, yet the page is
  // announced first: the order of the messages does not follow the command line.
  const testing::ToolResult result =
      runTool(dir.path(), {"--csv", "c.csv", "20240301", "--page=p.html", "20240315"});
  EXPECT_EQ(result.standardOutput, kCreated + "File p.html created.\r\nFile c.csv created.\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir.read("TOLLVANE.PRN"), plain.read("TOLLVANE.PRN"));
  EXPECT_EQ(dir.read("tollvane.html"), plain.read("tollvane.html"));
  EXPECT_EQ(dir.read("c.csv"), kCsv);
  EXPECT_TRUE(dir.read("p.html").starts_with("<!DOCTYPE html>"));
}

TEST(ExtraFiles, FailuresAndRefusals) {
  // Looks in the test directory itself, so it suits the cases whose lists are there and not those
  // that put them in q.
  const auto unchangedLists = [](const TempDir& d) {
    EXPECT_EQ(d.read("20240301"), kEarlier);
    EXPECT_EQ(d.read("20240315"), kLater);
  };
  // /dev/full is a Linux device that can be opened for writing but fails each write for lack of
  // space, which separates a failed write from a failed creation. Elsewhere it may not exist.
  const bool haveFull = ::access("/dev/full", W_OK) == 0;
  // The outputs are created in the order text report, HTML report, page, CSV, and nothing is
  // written until all of them are open. A refused page therefore leaves both reports there and
  // empty and no c.csv, while a refused CSV leaves the page there as well. Not const, since the
  // /dev/full cases are added below.
  std::vector<Case> cases = {
      {"a page that cannot be created", [](const TempDir& d) { listsIn(d); },
       {"--page=nowhere/p.html", "--csv=c.csv", "20240301", "20240315"},
       "Error: cannot create file nowhere/p.html\r\n", 1, kReports, {"c.csv"},
       [](const TempDir& d) { EXPECT_EQ(d.read("TOLLVANE.PRN"), ""); }},
      {"a CSV that is a directory",
       [](const TempDir& d) {
         listsIn(d);
         // A directory cannot be opened for writing, so this output fails after the three before
         // it were created.
         ASSERT_EQ(::mkdir(d.file("c.csv").c_str(), 0755), 0);
       },
       {"--page=p.html", "--csv=c.csv", "20240301", "20240315"}, "Error: cannot create file c.csv\r\n", 1,
       {"TOLLVANE.PRN", "tollvane.html", "p.html"}, {},
       // Nothing is written before every file exists.
       [](const TempDir& d) {
         EXPECT_EQ(d.read("TOLLVANE.PRN"), "");
         EXPECT_EQ(d.read("tollvane.html"), "");
         EXPECT_EQ(d.read("p.html"), "");
       }},
      {"the page names the earlier list", [](const TempDir& d) { listsIn(d); },
       {"--page=20240301", "20240301", "20240315"}, "Error: cannot create file 20240301\r\n", 1, kReports, {},
       unchangedLists},
      {"the CSV names the later list by another path", [](const TempDir& d) { listsIn(d, "q"); },
       {"-C", "q", "--csv=../q/./20240315", "20240301", "20240315"}, "Error: cannot create file ../q/./20240315\r\n",
       1, in("q", kReports), {}, nullptr},
      {"the CSV is a hard link to a list",
       [](const TempDir& d) {
         listsIn(d);
         // Two names for one file with no link to follow: comparing paths would not find the
         // match, so the tool has to recognise the file itself. If it emptied the CSV first, the
         // list would be lost with it, which unchangedLists would show.
         ASSERT_EQ(::link(d.file("20240315").c_str(), d.file("c.csv").c_str()), 0);
       },
       {"--csv=c.csv", "20240301", "20240315"}, "Error: cannot create file c.csv\r\n", 1, kReports, {},
       unchangedLists},
      {"the page is a symbolic link to a list",
       [](const TempDir& d) {
         listsIn(d);
         // The target is relative to the directory that holds the link, so p.html leads to the
         // list beside it, and opening it for writing would reach that list.
         ASSERT_EQ(::symlink("20240301", d.file("p.html").c_str()), 0);
       },
       {"--page=p.html", "20240301", "20240315"}, "Error: cannot create file p.html\r\n", 1, kReports, {},
       unchangedLists},
      {"the page names the text report before it exists", [](const TempDir& d) { listsIn(d); },
       {"--page=./TOLLVANE.PRN", "20240301", "20240315"}, "Error: cannot create file ./TOLLVANE.PRN\r\n", 1, kReports,
       {}, nullptr},
      {"the CSV names the HTML report", [](const TempDir& d) { listsIn(d); },
       {"--csv=tollvane.html", "20240301", "20240315"}, "Error: cannot create file tollvane.html\r\n", 1, kReports,
       {}, nullptr},
      {"page and CSV are one file", [](const TempDir& d) { listsIn(d); },
       {"--page=out", "--csv=./out", "20240301", "20240315"}, "Error: cannot create file ./out\r\n", 1,
       {"TOLLVANE.PRN", "tollvane.html", "out"}, {}, nullptr},
      {"a repeated --page counts once", [](const TempDir& d) { listsIn(d); },
       {"--page=20240301", "--page=p.html", "20240301", "20240315"}, kCreated + "File p.html created.\r\n", 0,
       {"p.html"}, {}, unchangedLists},
      {"a page locked by another process is left alone",
       [](const TempDir& d) { listsIn(d); d.write("p.html", "in use"); },
       {"--page=p.html", "--csv=c.csv", "20240301", "20240315"}, "Error: cannot create file p.html\r\n", 1,
       {"TOLLVANE.PRN"}, {"c.csv"}, [](const TempDir& d) { EXPECT_EQ(d.read("p.html"), "in use"); }, "p.html"},
  };
  // Here every file opens and the failure comes later, so both reports are complete and announced
  // before the error line.
  if (haveFull) {
    cases.push_back({"a CSV that cannot be written", [](const TempDir& d) { listsIn(d); },
                     {"--csv=/dev/full", "20240301", "20240315"}, kCreated + "Error: cannot write file /dev/full\r\n",
                     1, kReports, {}, nullptr});
    // The page is finished before the CSV, so its failure gives the one message. The CSV still
    // holds all its rows but is not announced.
    cases.push_back({"the first failure wins; the CSV is closed without a message",
                     [](const TempDir& d) { listsIn(d); },
                     {"--csv=c.csv", "--page=/dev/full", "20240301", "20240315"},
                     kCreated + "Error: cannot write file /dev/full\r\n", 1, {"c.csv"}, {},
                     [](const TempDir& d) { EXPECT_EQ(d.read("c.csv"), kCsv); }});
  }
  runCases(cases);
  // The other cases have run by now; the skip records in the test log that the write failures were
  // left out.
  if (!haveFull) GTEST_SKIP() << "no writable /dev/full: the write failures were not tried";
}

// --no-reports leaves TOLLVANE.PRN and tollvane.html alone, unopened and
// unannounced; "-" puts the page or the CSV on standard output, byte for
// byte what the file gets, and the messages on standard error.
TEST(OutputsOnRequest, NoReportsAndStandardOutput) {
  // A run with every output in a file gives the bytes that the cases below must reproduce, whether
  // in the reports or on standard output.
  TempDir plain;
  listsIn(plain);
  ASSERT_EQ(runTool(plain.path(), {"--page=p.html", "--csv=c.csv", "20240301", "20240315"}).exitStatus, 0);
  // runCases expects messages on standard output; here they move to standard error once an output
  // is "-", so each case states both streams.
  struct RequestCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string standardOutput;
    std::string standardError;
    int exitStatus;
    // False means that both old reports must survive, either because --no-reports was given or
    // because the run was refused before it emptied them.
    bool reportsWritten;
  };
  const std::string page = plain.read("p.html");
  // With "-" in use, standard output carries the data alone, and announcements, errors and even
  // the usage text go to standard error. Two outputs on "-" would mix in one stream, so the second
  // is refused, with the old reports still whole.
  const RequestCase cases[] = {
      {"only the CSV", {"--no-reports", "--csv=c.csv", "20240301", "20240315"}, "File c.csv created.\r\n", "", 0,
       false},
      {"nothing at all", {"20240301", "--no-reports", "20240315"}, "", "", 0, false},
      {"the CSV down a pipe", {"--no-reports", "--csv=-", "20240301", "20240315"}, kCsv, "File - created.\r\n", 0,
       false},
      {"the page down a pipe, the reports too", {"--page", "-", "20240301", "20240315"}, page,
       kCreated + "File - created.\r\n", 0, true},
      {"the CSV down a pipe beside a page", {"--csv=-", "--page=p.html", "20240301", "20240315"}, kCsv,
       kCreated + "File p.html created.\r\nFile - created.\r\n", 0, true},
      {"two outputs down one pipe", {"--page=-", "--csv=-", "20240301", "20240315"}, "",
       "Error: cannot create file -\r\n", 1, false},
      {"a usage failure", {"--csv=-", "20240301"}, "", kUsage + kTryHelp, 1, false},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    listsIn(dir);
    // Old contents tell three outcomes apart: a report left alone keeps this text, an emptied one
    // holds nothing, and a rewritten one equals the plain run's.
    dir.write("TOLLVANE.PRN", "old text report");
    dir.write("tollvane.html", "old HTML report");
    const testing::ToolResult result = runTool(dir.path(), c.arguments);
    EXPECT_EQ(result.standardOutput, c.standardOutput);
    EXPECT_EQ(result.standardError, c.standardError);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(dir.read("TOLLVANE.PRN"), c.reportsWritten ? plain.read("TOLLVANE.PRN") : "old text report");
    EXPECT_EQ(dir.read("tollvane.html"), c.reportsWritten ? plain.read("tollvane.html") : "old HTML report");
    // Only the first case names c.csv; in the others there is no such file to read.
    if (dir.exists("c.csv")) {
      EXPECT_EQ(dir.read("c.csv"), kCsv);
    }
  }
}

// What standard output is decides whether "-" may be written there: a file
// opened to be appended to keeps what it held; a list, or the pipe that
// standard error writes to as well, is refused.
TEST(OutputsOnRequest, StandardOutputThatIsAListOrTheConsoleIsRefused) {
  struct StreamCase {
    const char* name;
    const char* standardOutput;  // the file standard output appends to
    bool errorToo;               // standard error writes to it as well
    std::string expected;        // what that file holds afterwards
    int exitStatus;
  };
  // In the last case the file ends with the error message and no CSV row, since standard error
  // writes there too. In the second case the expected content is the list unchanged, so the
  // refusal must come before the first byte is appended.
  const StreamCase cases[] = {
      {"a log", "log", false, "before\n" + kCsv, 0},
      {"the later list", "20240315", false, kLater, 1},
      {"standard error's file", "log", true, "before\nError: cannot create file -\r\n", 1},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    listsIn(dir);
    dir.write("log", "before\n");
    // Opened without O_CREAT, so the file must exist, which is why "log" is written first.
    // O_APPEND puts each write at the end, after "before\n". O_CLOEXEC closes this descriptor at
    // an exec, so it does not stay open in the tool as an extra one.
    const int fd = ::open(dir.file(c.standardOutput).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    testing::ToolOptions options;
    options.standardOutputFd = fd;
    if (c.errorToo) options.standardErrorFd = fd;
    const testing::ToolResult result =
        runTool(dir.path(), {"--no-reports", "--csv=-", "20240301", "20240315"}, options);
    ::close(fd);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(dir.read(c.standardOutput), c.expected);
    // When both streams share the file, the message has landed there and was checked with its
    // contents above.
    if (!c.errorToo) {
      EXPECT_EQ(result.standardError, c.exitStatus == 0 ? "File - created.\r\n" : "Error: cannot create file -\r\n");
    }
  }
}

// TOLLVANE_BLOCK_LINES beyond what a block is by default changes nothing.
TEST(OutputsOnRequest, ALargeBlockSizeChangesNothing) {
  // The values are 2048 + 1, the two sides of 2 to the power 25, and the largest unsigned 64-bit
  // number. That last one, multiplied by any entry size above one byte, no longer fits in 64 bits.
  // The small lists have far fewer lines than any of these, so the output must be the usual one.
  for (const char* lines : {"2049", "33554431", "33554432", "18446744073709551615"}) {
    SCOPED_TRACE(lines);
    TempDir dir;
    listsIn(dir);
    testing::ToolOptions options;
    options.environment = {std::string("TOLLVANE_BLOCK_LINES=") + lines};
    const testing::ToolResult result = runTool(dir.path(), {"--csv=c.csv", "20240301", "20240315"}, options);
    EXPECT_EQ(result.standardOutput, kCreated + "File c.csv created.\r\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(dir.read("c.csv"), kCsv);
  }
}

}  // namespace
}  // namespace tollvane
