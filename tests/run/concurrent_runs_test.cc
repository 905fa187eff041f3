// Two or more runs of the binary in one directory at the same time: one run
// writes the reports, the others touch no file, and every report left is
// the whole output of exactly one run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/quote_lines.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace tollvane {
namespace {

using testing::TempDir;

const std::string kCreated = "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\n";
const std::string kLocked = "Fout: cannot create file TOLLVANE.PRN\r\n";

// A pair of lists of `lines` entries under the names `earlier` and `later`;
// `tag` makes the names, and so the reports, differ between pairs.
struct ListPair {
  std::string earlier;
  std::string later;
  int lines;
  std::string tag;

  void write(const TempDir& dir) const {
    const testing::NumberedLists lists = testing::numberedLists(lines, tag, ".75");
    dir.write(earlier, lists.earlier);
    dir.write(later, lists.later);
  }
  std::vector<std::string> arguments() const { return {earlier, later}; }
};

struct Reports {
  std::string text;
  std::string html;
  bool operator==(const Reports&) const = default;
};

Reports reportsIn(const TempDir& dir) { return {dir.read("TOLLVANE.PRN"), dir.read("tollvane.html")}; }

// The reports of `pair` run alone.
Reports aloneReports(const ListPair& pair) {
  TempDir dir;
  pair.write(dir);
  EXPECT_EQ(testing::runTool(dir.path(), pair.arguments()).standardOutput, kCreated);
  return reportsIn(dir);
}

TEST(ConcurrentRuns, ASecondRunLeavesTheFirstRunsReportsAlone) {
  const ListPair first{"20240301", "20240315", 300, "FIRST"};
  const ListPair second{"20240302", "20240316", 20, "SECOND"};
  const Reports expected = aloneReports(first);
  TempDir dir;
  first.write(dir);
  second.write(dir);

  // The first run stops at its first console message, "File TOLLVANE.PRN
  // created.", with its text report closed and the HTML report still open.
  testing::ToolOptions blocked;
  blocked.consoleBlocked = true;
  testing::RunningTool running = testing::startTool(dir.path(), first.arguments(), blocked);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!(dir.exists("TOLLVANE.PRN") && dir.read("TOLLVANE.PRN") == expected.text)) {
    ASSERT_FALSE(running.hasEnded()) << "the first run ended before its console was read";
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the first run never finished its text report";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  const testing::ToolResult late = testing::runTool(dir.path(), second.arguments());
  EXPECT_EQ(late.standardOutput, kLocked);
  EXPECT_EQ(late.standardError, "");
  EXPECT_EQ(late.exitStatus, 1);
  EXPECT_EQ(dir.read("TOLLVANE.PRN"), expected.text);

  const testing::ToolResult early = running.finish();
  EXPECT_EQ(early.standardOutput, kCreated);
  EXPECT_EQ(early.exitStatus, 0);
  EXPECT_TRUE(reportsIn(dir) == expected);
}

// Another process holds the lock of one report, in a directory that may be
// listed or not (0333: a user may write and enter it, not read it). The
// run is refused at that report and empties no file; once the lock is gone
// it runs.
TEST(ConcurrentRuns, AReportLockedByAnotherProcessIsNotWritten) {
  struct Case {
    const char* locked;
    mode_t directoryMode;
    const char* console;
  };
  const Case cases[] = {
      {"TOLLVANE.PRN", 0755, "Fout: cannot create file TOLLVANE.PRN\r\n"},
      {"tollvane.html", 0755, "Error: cannot create file tollvane.html\r\n"},
      {"TOLLVANE.PRN", 0333, "Fout: cannot create file TOLLVANE.PRN\r\n"},
      {"tollvane.html", 0333, "Error: cannot create file tollvane.html\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locked) + (c.directoryMode == 0333 ? " in a directory that cannot be read" : ""));
    const ListPair pair{"20240301", "20240315", 3, "ONLY"};
    TempDir dir;
    pair.write(dir);
    dir.write("TOLLVANE.PRN", "kept");
    dir.write("tollvane.html", "kept too");
    // Root runs the tool as nobody, for whom every file must be open.
    for (const char* file : {"20240301", "20240315"}) ASSERT_EQ(::chmod(dir.file(file).c_str(), 0644), 0);
    for (const char* file : {"TOLLVANE.PRN", "tollvane.html"}) ASSERT_EQ(::chmod(dir.file(file).c_str(), 0666), 0);
    testing::ToolOptions options;
    if (::geteuid() == 0) options.user = 65534;
    const int held = ::open(dir.file(c.locked).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), c.directoryMode), 0);
    const testing::ToolResult refused = testing::runTool(dir.path(), pair.arguments(), options);
    ::close(held);
    EXPECT_EQ(dir.read("TOLLVANE.PRN"), "kept");
    EXPECT_EQ(dir.read("tollvane.html"), "kept too");
    const testing::ToolResult unlocked = testing::runTool(dir.path(), pair.arguments(), options);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(refused.standardOutput, c.console);
    EXPECT_EQ(refused.standardError, "");
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(unlocked.standardOutput, kCreated);
    EXPECT_EQ(unlocked.exitStatus, 0);
    // Locking left no file of its own behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
              4);
  }
}

// Runs started together, without any order among them. Whichever runs
// print "created", the reports left are those of one of them, whole.
TEST(ConcurrentRuns, RunsStartedTogetherLeaveTheWholeReportsOfOne) {
  std::vector<ListPair> pairs;
  for (int k = 0; k < 6; ++k) {
    pairs.push_back({"2024030" + std::to_string(k), "2024031" + std::to_string(k), 500 + 1500 * k,
                     "RUN" + std::to_string(k)});
  }
  std::vector<Reports> expected;
  for (const ListPair& pair : pairs) expected.push_back(aloneReports(pair));

  TempDir dir;
  for (const ListPair& pair : pairs) pair.write(dir);
  std::vector<testing::RunningTool> running;
  for (const ListPair& pair : pairs) running.push_back(testing::startTool(dir.path(), pair.arguments()));
  std::vector<bool> created;
  for (std::size_t k = 0; k < running.size(); ++k) {
    SCOPED_TRACE(pairs[k].tag);
    const testing::ToolResult result = running[k].finish();
    EXPECT_EQ(result.standardError, "");
    if (result.exitStatus == 0) {
      EXPECT_EQ(result.standardOutput, kCreated);
    } else {
      EXPECT_EQ(result.standardOutput, kLocked);
      EXPECT_EQ(result.exitStatus, 1);
    }
    created.push_back(result.exitStatus == 0);
  }
  const Reports left = reportsIn(dir);
  bool fromOneRun = false;
  for (std::size_t k = 0; k < pairs.size(); ++k) fromOneRun = fromOneRun || (created[k] && left == expected[k]);
  EXPECT_TRUE(fromOneRun) << "the reports left are not the whole output of one run that announced them";
}

}  // namespace
}  // namespace tollvane
