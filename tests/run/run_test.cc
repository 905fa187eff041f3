// Failures in the middle of a run, through the run's own seams: a list that
// disappears before it is opened, reads that fail part-way, and reports that
// cannot be written, outputs another run holds. Also the same faults
// from the real file system.
#include "run/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/file_locks.h"
#include "support/quote_lines.h"
#include "support/run_in_process.h"
#include "support/run_on_lists.h"
#include "support/run_tool.h"
#include "support/small_lists.h"
#include "support/streams.h"
#include "support/temp_dir.h"

namespace tollvane {
namespace {

using testing::DirectoryFileSystem;
using testing::lockedElsewhere;
using testing::MemorySink;
using testing::quoteLine;
using testing::runInProcess;
using testing::TempDir;

const std::string& kEarlier = testing::kSmallEarlier;
const std::string kLater = testing::kSmallLater + quoteLine("NSH", "NORDIC SHIPPING", "3");
const std::string& kTextHeader = testing::kSmallTextHeader;
const std::string kFirstTextLine = "       1 (  2) HARBOUR HOLDING           12,50  (     12,345)\r\n";
const std::string kTableEnd = testing::kRankingTableEnd;

struct Scene {
  TempDir dir;
  DirectoryFileSystem files{dir.path()};
  Scene() {
    dir.write("20240301", kEarlier);
    dir.write("20240315", kLater);
  }
  testing::RunResult run() { return runInProcess(files, {"20240301", "20240315"}); }
  std::size_t count(const std::string& file, const std::string& text) const {
    const std::string content = dir.read(file);
    std::size_t n = 0;
    for (std::size_t at = content.find(text); at != std::string::npos; at = content.find(text, at + 1)) ++n;
    return n;
  }
};

TEST(RunFailures, LaterListRemovedBeforeItsOpening) {
  Scene scene;
  scene.files.beforeOpen = [](const std::string& path) {
    if (path.ends_with("20240315")) std::remove(path.c_str());
  };
  const testing::RunResult result = scene.run();
  EXPECT_EQ(result.console, "Error: cannot open file 20240315\r\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(scene.dir.read("TOLLVANE.PRN"), kTextHeader);
  const std::string html = scene.dir.read("tollvane.html");
  EXPECT_TRUE(html.ends_with("<TABLE border=\"1\" align=\"center\" bgcolor=\"#0090bf\">\r\n")) << html;
}

// A list whose reads fail once `failAfter` bytes have been delivered.
std::function<std::unique_ptr<ByteSource>(std::unique_ptr<ByteSource>)> failingAfter(std::size_t failAfter,
                                                                                    const std::string& bytes) {
  return [=](std::unique_ptr<ByteSource>) {
    return std::make_unique<testing::MemorySource>(bytes, 16, failAfter);
  };
}

TEST(RunFailures, ReadErrorOnTheEarlierListIsReportedBeforeAnyReport) {
  Scene scene;
  scene.files.wrapList = failingAfter(40, kEarlier);
  const testing::RunResult result = scene.run();
  EXPECT_EQ(result.console, "Error: cannot read file 20240301\r\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_FALSE(scene.dir.exists("TOLLVANE.PRN"));
  EXPECT_FALSE(scene.dir.exists("tollvane.html"));
}

TEST(RunFailures, ReadErrorOnTheLaterListLeavesTheRowsReadSoFar) {
  Scene scene;
  int opened = 0;
  scene.files.wrapList = [&](std::unique_ptr<ByteSource> real) -> std::unique_ptr<ByteSource> {
    if (opened++ == 0) return real;
    // Lines are 36 bytes long: 48 bytes hold the first line and part of the second.
    return std::make_unique<testing::MemorySource>(kLater, 16, 48);
  };
  const testing::RunResult result = scene.run();
  EXPECT_EQ(result.console, "Error: cannot read file 20240315\r\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(scene.dir.read("TOLLVANE.PRN"), kTextHeader + kFirstTextLine);
  EXPECT_EQ(scene.count("tollvane.html", "<TR><TD align=\"left\">"), 1u);
  EXPECT_EQ(scene.count("tollvane.html", kTableEnd), 0u);
}

// Reports named `failing` get a sink that fails its writes (or its close).
std::function<std::unique_ptr<ByteSink>(const std::string&, std::unique_ptr<ByteSink>)> failingReport(
    const std::string& failing, std::string& captured, bool failClose) {
  return [&captured, failing, failClose](const std::string& name, std::unique_ptr<ByteSink> real) -> std::unique_ptr<ByteSink> {
    if (name != failing) return real;
    return std::make_unique<MemorySink>(captured, !failClose, failClose);
  };
}

TEST(RunFailures, ReportThatCannotBeWrittenIsReportedWhenClosed) {
  struct Case {
    const char* name;
    const char* failing;
    bool failClose;
    const char* console;
  };
  const Case cases[] = {
      {"text report writes fail", "TOLLVANE.PRN", false, "Error: cannot write file TOLLVANE.PRN\r\n"},
      {"text report close fails", "TOLLVANE.PRN", true, "Error: cannot write file TOLLVANE.PRN\r\n"},
      {"HTML report writes fail", "tollvane.html", false,
       "File TOLLVANE.PRN created.\r\nError: cannot write file tollvane.html\r\n"},
      {"HTML report close fails", "tollvane.html", true,
       "File TOLLVANE.PRN created.\r\nError: cannot write file tollvane.html\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    std::string captured;
    scene.files.wrapReport = failingReport(c.failing, captured, c.failClose);
    const testing::RunResult result = scene.run();
    EXPECT_EQ(result.console, c.console);
    EXPECT_EQ(result.exitStatus, 1);
    if (std::string(c.failing) == "TOLLVANE.PRN") {
      // The HTML report keeps all its rows, without table end or movers table.
      EXPECT_EQ(scene.count("tollvane.html", "<TR><TD align=\"left\">"), 3u);
      EXPECT_EQ(scene.count("tollvane.html", kTableEnd), 0u);
    } else {
      EXPECT_EQ(scene.count("TOLLVANE.PRN", "\r\n"), 5u);
    }
  }
}

// A run that finds one of its outputs locked by another run must not empty
// any file: neither that one nor the outputs before it.
TEST(RunFailures, OutputLockedByAnotherRunLeavesEveryFileAlone) {
  struct Case {
    const char* locked;
    const char* console;
  };
  const Case cases[] = {
      {"TOLLVANE.PRN", "Fout: cannot create file TOLLVANE.PRN\r\n"},
      {"tollvane.html", "Error: cannot create file tollvane.html\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locked);
    Scene scene;
    scene.dir.write("TOLLVANE.PRN", "another run's text report");
    scene.dir.write("tollvane.html", "another run's HTML report");
    std::optional<testing::HeldLock> other(std::in_place, scene.dir.file(c.locked));
    const testing::RunResult result = scene.run();
    other.reset();
    EXPECT_EQ(result.console, c.console);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(scene.dir.read("TOLLVANE.PRN"), "another run's text report");
    EXPECT_EQ(scene.dir.read("tollvane.html"), "another run's HTML report");
  }
}

TEST(RunFailures, EveryOutputIsLockedWhileTheRunWrites) {
  Scene scene;
  std::vector<std::string> checked;
  scene.files.wrapReport = [&](const std::string& name, std::unique_ptr<ByteSink> real) {
    // By the time any output is written, all of them are locked.
    for (const char* output : {"TOLLVANE.PRN", "tollvane.html", "p.html", "c.csv"}) {
      EXPECT_TRUE(lockedElsewhere(scene.dir.file(output))) << output;
    }
    checked.push_back(name);
    return real;
  };
  const testing::RunResult result =
      runInProcess(scene.files, {"--page=p.html", "--csv=c.csv", "20240301", "20240315"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(checked, (std::vector<std::string>{"TOLLVANE.PRN", "tollvane.html", "p.html", "c.csv"}));
  // The locks end with the run.
  EXPECT_FALSE(lockedElsewhere(scene.dir.file("TOLLVANE.PRN")));
}

TEST(RunFailures, FileSystemThatCannotLockIsWrittenUnlocked) {
  Scene scene;
  scene.files.lock = [](int) { return ENOLCK; };
  const testing::RunResult result = scene.run();
  EXPECT_EQ(result.console, "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  // Both reports as a run with the locks writes them.
  Scene locked;
  ASSERT_EQ(locked.run().exitStatus, 0);
  EXPECT_EQ(scene.dir.read("TOLLVANE.PRN"), locked.dir.read("TOLLVANE.PRN"));
  EXPECT_EQ(scene.dir.read("tollvane.html"), locked.dir.read("tollvane.html"));
}

TEST(RunFailures, ReportsLinkedToAFullDeviceAreWriteErrors) {
  struct Case {
    const char* report;
    const char* console;
  };
  const Case cases[] = {
      {"TOLLVANE.PRN", "Error: cannot write file TOLLVANE.PRN\r\n"},
      {"tollvane.html", "File TOLLVANE.PRN created.\r\nError: cannot write file tollvane.html\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    TempDir dir;
    dir.write("20240301", kEarlier);
    dir.write("20240315", kLater);
    ASSERT_EQ(::symlink("/dev/full", dir.file(c.report).c_str()), 0);
    const testing::ToolResult result = testing::runTool(dir.path(), {"20240301", "20240315"});
    EXPECT_EQ(result.standardOutput, c.console);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.exitStatus, 1);
    // The report was written through the link, never replaced.
    struct stat info {};
    ASSERT_EQ(::lstat(dir.file(c.report).c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
  }
}

TEST(RunFailures, ListWhoseFirstReadFailsIsAReadError) {
  // /proc/self/mem opens as a regular file, and reading at offset 0 fails.
  for (const char* list : {"20240301", "20240315"}) {
    SCOPED_TRACE(list);
    TempDir dir;
    dir.write("20240301", kEarlier);
    dir.write("20240315", kLater);
    ASSERT_EQ(::unlink(dir.file(list).c_str()), 0);
    ASSERT_EQ(::symlink("/proc/self/mem", dir.file(list).c_str()), 0);
    const testing::ToolResult result = testing::runTool(dir.path(), {"20240301", "20240315"});
    EXPECT_EQ(result.standardOutput, "Error: cannot read file " + std::string(list) + "\r\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(dir.exists("TOLLVANE.PRN"), std::string(list) == "20240315");
  }
}

TEST(RunFailures, ReadOnlyDirectoryCannotTakeTheReports) {
  // Root may write anywhere: then the tool runs as nobody, without groups,
  // in a directory that only root may write. It starts in that directory
  // and from a binary opened before it changes user, so that neither the
  // build tree nor the temporary directory's parents need to be reachable.
  TempDir dir;
  dir.write("20240301", kEarlier);
  dir.write("20240315", kLater);
  for (const char* list : {"20240301", "20240315"}) ASSERT_EQ(::chmod(dir.file(list).c_str(), 0644), 0);
  testing::ToolOptions options;
  if (::geteuid() == 0) {
    options.user = 65534;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  } else {
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    if (::access(dir.path().c_str(), W_OK) == 0) {
      ::chmod(dir.path().c_str(), 0755);
      GTEST_SKIP() << "this user may write into a read-only directory (a capability) without being root";
    }
  }
  const testing::ToolResult result = testing::runTool(dir.path(), {"20240301", "20240315"}, options);
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(result.standardOutput, "Fout: cannot create file TOLLVANE.PRN\r\n");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_FALSE(dir.exists("TOLLVANE.PRN"));
  EXPECT_FALSE(dir.exists("tollvane.html"));
}

TEST(RunFailures, ExistingTextReportThatCannotBeWrittenOver) {
  // A directory of that name cannot be opened for writing, even by root.
  TempDir dir;
  dir.write("20240301", kEarlier);
  dir.write("20240315", kLater);
  ASSERT_EQ(::mkdir(dir.file("TOLLVANE.PRN").c_str(), 0755), 0);
  const testing::ToolResult result = testing::runTool(dir.path(), {"20240301", "20240315"});
  EXPECT_EQ(result.standardOutput, "Fout: cannot create file TOLLVANE.PRN\r\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_FALSE(dir.exists("tollvane.html"));
}

}  // namespace
}  // namespace tollvane
