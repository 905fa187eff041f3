// Failures in the middle of a run, through the run's own seams: a list that
// disappears before it is opened, reads that fail part-way, and reports that
// cannot be written. Also the same faults from the real file system.
#include "run/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/quote_lines.h"
#include "support/run_on_lists.h"
#include "support/run_in_process.h"
#include "support/run_tool.h"
#include "support/streams.h"
#include "support/temp_dir.h"

namespace tollvane {
namespace {

using testing::DirectoryFileSystem;
using testing::MemorySink;
using testing::quoteLine;
using testing::runInProcess;
using testing::TempDir;

const std::string kEarlier = quoteLine("NSH", "NORDIC SHIPPING", "3.2") + quoteLine("HBH", "HARBOUR HOLDING", "12.345");
const std::string kLater =
    quoteLine("HBH", "HARBOUR HOLDING", "12.5") + quoteLine("DLT", "DELTA INDEX", "7") + quoteLine("NSH", "NORDIC SHIPPING", "3");
const std::string kTextHeader = "Period: 01-03-2024/15-03-2024\r\n\r\n";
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

TEST(RunFailures, TextReportThatCannotBeWrittenStopsTheRun) {
  for (bool failClose : {false, true}) {
    SCOPED_TRACE(failClose ? "close fails" : "writes fail");
    Scene scene;
    std::string captured;
    scene.files.wrapReport = failingReport("TOLLVANE.PRN", captured, failClose);
    const testing::RunResult result = scene.run();
    EXPECT_EQ(result.console, "Error: cannot write file TOLLVANE.PRN\r\n");
    EXPECT_EQ(result.exitStatus, 1);
    // The HTML report keeps all its rows, without table end or movers table.
    EXPECT_EQ(scene.count("tollvane.html", "<TR><TD align=\"left\">"), 3u);
    EXPECT_EQ(scene.count("tollvane.html", kTableEnd), 0u);
  }
}

TEST(RunFailures, HtmlReportThatCannotBeWrittenIsReportedAfterTheTextReport) {
  for (bool failClose : {false, true}) {
    SCOPED_TRACE(failClose ? "close fails" : "writes fail");
    Scene scene;
    std::string captured;
    scene.files.wrapReport = failingReport("tollvane.html", captured, failClose);
    const testing::RunResult result = scene.run();
    EXPECT_EQ(result.console, "File TOLLVANE.PRN created.\r\nError: cannot write file tollvane.html\r\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(scene.count("TOLLVANE.PRN", "\r\n"), 5u);
  }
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
  // Root may write anywhere; then the tool runs as nobody in a directory
  // that only root may write, otherwise the directory is made read-only.
  TempDir dir;
  dir.write("20240301", kEarlier);
  dir.write("20240315", kLater);
  testing::ToolOptions options;
  if (::geteuid() == 0) {
    options.user = 65534;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  } else {
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  }
  const testing::ToolResult result = testing::runTool(dir.path(), {"20240301", "20240315"}, options);
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(result.standardOutput, "Fout: cannot create file TOLLVANE.PRN\r\n");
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
