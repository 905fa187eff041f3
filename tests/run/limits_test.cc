// The binary under limits on file size, memory and processes: each ends the run with a
// complete result or exactly one message, never by a signal.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/quote_lines.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace tollvane {
namespace {

using testing::runTool;
using testing::TempDir;

const std::vector<std::string> kDates = {"20240301", "20240315"};
const std::string kCreated = "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\n";

// Two lists of `lines` numbered entries, the later one in reverse order.
void numberedLists(const TempDir& dir, int lines) {
  const testing::NumberedLists lists = testing::numberedLists(lines, "SHARE", ".25");
  dir.write(kDates[0], lists.earlier);
  dir.write(kDates[1], lists.later);
}

TEST(Limits, AFileSizeLimitIsAWriteError) {
  TempDir normal;
  numberedLists(normal, 50);
  ASSERT_EQ(runTool(normal.path(), kDates).exitStatus, 0);
  const std::string text = normal.read("TOLLVANE.PRN");
  const std::string html = normal.read("tollvane.html");
  ASSERT_LT(text.size(), html.size());

  struct Case {
    const char* name;
    rlim_t limit;
    std::string console;
    int exitStatus;
  };
  const Case cases[] = {
      {"no byte may be written", 0, "Error: cannot write file TOLLVANE.PRN\r\n", 1},
      {"the text report misses its last byte", text.size() - 1, "Error: cannot write file TOLLVANE.PRN\r\n", 1},
      {"the text report just fits", text.size(), "File TOLLVANE.PRN created.\r\nError: cannot write file tollvane.html\r\n", 1},
      {"the HTML report misses its last byte", html.size() - 1,
       "File TOLLVANE.PRN created.\r\nError: cannot write file tollvane.html\r\n", 1},
      {"both reports fit", html.size(), kCreated, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    numberedLists(dir, 50);
    testing::ToolOptions options;
    options.limits.push_back({RLIMIT_FSIZE, c.limit});
    const testing::ToolResult result = runTool(dir.path(), kDates, options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.standardOutput, c.console);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    // Each report holds what fitted under the limit.
    EXPECT_EQ(dir.read("TOLLVANE.PRN"), text.substr(0, c.limit));
    EXPECT_EQ(dir.read("tollvane.html"), html.substr(0, c.limit));
  }
}

// Under a limit on open descriptors, from too few to open a list up to
// enough for every output: a run completes, or it ends with one message,
// and when that message refuses an output no report has been emptied.
TEST(Limits, ADescriptorLimitNeverEmptiesAReportItRefuses) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own to check the run, which the limit takes";
#endif
  TempDir normal;
  numberedLists(normal, 30);
  const std::vector<std::string> arguments = {"--page=p.html", "--csv=c.csv", kDates[0], kDates[1]};
  const std::string allCreated = kCreated + "File p.html created.\r\nFile c.csv created.\r\n";
  ASSERT_EQ(runTool(normal.path(), arguments).standardOutput, allCreated);
  bool sawRefusal = false;
  for (rlim_t limit = 3; limit <= 16; ++limit) {
    SCOPED_TRACE(limit);
    TempDir dir;
    numberedLists(dir, 30);
    ASSERT_EQ(runTool(dir.path(), arguments).standardOutput, allCreated);
    testing::ToolOptions options;
    options.limits.push_back({RLIMIT_NOFILE, limit});
    const testing::ToolResult result = runTool(dir.path(), arguments, options);
    EXPECT_EQ(result.signal, 0);
    // Below some limit a dynamically linked binary cannot load its libraries;
    // the loader says so and the program never starts.
    if (result.exitStatus == 127 && result.standardError.find("error while loading shared libraries") !=
                                        std::string::npos) {
      continue;
    }
    EXPECT_EQ(result.standardError, "");
    if (result.exitStatus == 0) {
      EXPECT_EQ(result.standardOutput, allCreated);
      continue;
    }
    EXPECT_EQ(result.exitStatus, 1);
    const std::string& console = result.standardOutput;
    EXPECT_EQ(console.find("\r\n"), console.size() - 2) << console;
    if (console.find("cannot create file") != std::string::npos) {
      sawRefusal = true;
      for (const char* file : {"TOLLVANE.PRN", "tollvane.html", "p.html", "c.csv"}) {
        EXPECT_EQ(dir.read(file), normal.read(file)) << file << " after " << console;
      }
    }
  }
  EXPECT_TRUE(sawRefusal) << "no limit refused an output";
}

// Every output of a run with the page and the CSV.
const char* const kOutputs[] = {"TOLLVANE.PRN", "tollvane.html", "p.html", "c.csv"};
const std::vector<std::string> kWithExtraFiles = {"--page=p.html", "--csv=c.csv", kDates[0], kDates[1]};
const std::string kAllCreated = kCreated + "File p.html created.\r\nFile c.csv created.\r\n";
// A walk on four workers in blocks of a few lines, and one on one thread.
const std::vector<std::string> kFourWorkers = {"TOLLVANE_THREADS=4", "TOLLVANE_BLOCK_LINES=3"};
const std::vector<std::string> kOneThread = {"TOLLVANE_THREADS=1", "TOLLVANE_BLOCK_LINES"};

// Every output that `dir` holds, "(missing)" for one it does not.
std::vector<std::string> outputsIn(const TempDir& dir) {
  std::vector<std::string> files;
  for (const char* file : kOutputs) files.push_back(dir.exists(file) ? dir.read(file) : "(missing)");
  return files;
}

// Whether `resource` has a hard limit already, which a sweep could not
// raise.
bool hasHardLimit(int resource) {
  rlimit current{};
  return ::getrlimit(resource, &current) != 0 || current.rlim_max != RLIM_INFINITY;
}
std::string hardLimitSkip(int resource) {
  return std::string("this environment already has a hard limit on ") +
         (resource == RLIMIT_AS ? "address space" : "data") + ", which the sweep could not raise";
}

// The smallest limit, in `step`s, under which `completes(limit)` holds (a
// run completes), or 0 when none up to 4 GiB does.
template <typename Completes>
rlim_t smallestLimit(Completes completes, rlim_t step) {
  rlim_t high = rlim_t{1} << 24;
  while (!completes(high)) {
    if (high >= rlim_t{1} << 32) return 0;
    high *= 2;
  }
  rlim_t low = 0;
  while (high - low > step) {
    const rlim_t middle = (low + high) / 2 / step * step;
    (completes(middle) ? high : low) = middle;
  }
  return high;
}

// Whatever the limit on address space or data, a run that reaches its entry
// completes, with the outputs of a run on one thread, or prints one memory
// message; below some limit the program cannot even be loaded, which ends
// the sweep. With several workers a helper that the limit refuses is done
// without, and a block that finds no memory ends the run as any other step.
TEST(Limits, AMemoryLimitEndsWithACompleteRunOrOneMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so no run starts under such a limit";
#endif
  const std::string noMemory = "Error: cannot allocate enough memory\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    // What a complete run prints, and each console of a run that ran out.
    std::string complete;
    std::vector<std::string> messages;
    // Whether to sweep the limits above the smallest one too, where the
    // helpers start.
    bool helpersSweep;
  };
  const Case cases[] = {
      {"the walk as the environment sets it", kDates, {}, kCreated, {noMemory, "File TOLLVANE.PRN created.\r\n" + noMemory},
       false},
      {"four workers, blocks of 3 lines, page and CSV",
       kWithExtraFiles,
       kFourWorkers,
       kAllCreated,
       {noMemory, "File TOLLVANE.PRN created.\r\n" + noMemory, kCreated + noMemory,
        kCreated + "File p.html created.\r\n" + noMemory},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir normal;
    numberedLists(normal, 50);
    testing::ToolOptions oneThread;
    oneThread.environment = kOneThread;
    ASSERT_EQ(runTool(normal.path(), c.arguments, oneThread).standardOutput, c.complete);
    const std::vector<std::string> expected = outputsIn(normal);

    TempDir dir;
    numberedLists(dir, 50);
    const auto run = [&](int resource, rlim_t limit) {
      testing::ToolOptions options;
      options.limits.push_back({resource, limit});
      options.environment = c.environment;
      return runTool(dir.path(), c.arguments, options);
    };
    constexpr rlim_t kStep = 4096;
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
      SCOPED_TRACE(resource == RLIMIT_AS ? "address space" : "data");
      if (hasHardLimit(resource)) GTEST_SKIP() << hardLimitSkip(resource);
      const rlim_t high = smallestLimit([&](rlim_t limit) { return run(resource, limit).exitStatus == 0; }, kStep);
      ASSERT_NE(high, 0u) << "no run completes under any limit";
      // Runs under `limit` and checks how the run ended. False when the
      // loader gave up, so that the program never reached its entry.
      int messages = 0;
      const auto check = [&](rlim_t limit) {
        SCOPED_TRACE(std::to_string(limit) + " bytes");
        const testing::ToolResult result = run(resource, limit);
        EXPECT_EQ(result.signal, 0);
        if (result.exitStatus != 0 && result.exitStatus != 1) {
          EXPECT_EQ(result.exitStatus, 127) << result.standardError;
          return false;
        }
        EXPECT_EQ(result.standardError, "");
        if (result.exitStatus == 0) {
          EXPECT_EQ(result.standardOutput, c.complete);
          EXPECT_TRUE(outputsIn(dir) == expected) << "the outputs differ from those of one thread";
        } else {
          ++messages;
          EXPECT_NE(std::find(c.messages.begin(), c.messages.end(), result.standardOutput), c.messages.end())
              << result.standardOutput;
        }
        return true;
      };
      // Down from a little above it until the program no longer loads.
      int runs = 0;
      for (rlim_t limit = high + 64 * kStep; limit >= kStep && runs < 400; limit -= kStep, ++runs) {
        if (!check(limit) || ::testing::Test::HasFailure()) break;
      }
      if (::testing::Test::HasFailure()) return;
      EXPECT_GT(messages, 0) << "the sweep never reached a limit that stops the run";
      // With helpers the smallest limit is not the only edge: each helper's
      // stack fits from some limit on, and the blocks of that many workers
      // need more again, so a run just above gets its helpers and then may
      // find no memory for their blocks. A coarser sweep from tens of
      // megabytes above down to the loader crosses those edges.
      if (c.helpersSweep) {
        constexpr rlim_t kCoarseStep = 64 * kStep;
        messages = 0;
        for (rlim_t limit = high + (rlim_t{40} << 20); limit >= kCoarseStep; limit -= kCoarseStep, ++runs) {
          if (!check(limit)) break;
          if (::testing::Test::HasFailure()) return;
        }
        ::testing::Test::RecordProperty(std::string(resource == RLIMIT_AS ? "addressSpace" : "data") +
                                            "MessagesWithHelpers",
                                        messages);
      }
      ::testing::Test::RecordProperty(std::string(resource == RLIMIT_AS ? "addressSpaceRuns" : "dataRuns") +
                                          (c.environment.empty() ? "" : "FourWorkers"),
                                      runs);
    }
  }
}

// Four workers need little more memory than one: each helper has a stack
// of half a megabyte, and the walk's blocks and the earlier list's read
// groups get their memory before they are used, where a shortage only means
// fewer of them, and give it back when they go. So from a few megabytes
// above the smallest limit under
// which one worker completes, four complete too, with the bytes of one
// thread (the default stacks of 8 MiB made that 36 MiB for 50 000 lines).
TEST(Limits, FourWorkersCompleteWhereOneDoesWithRoomForTheirStacks) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so no run starts under such a limit";
#endif
  // Enough lines to start the threads and to fill the blocks of four: with
  // the page and the CSV, and a longer list with the reports alone, whose
  // earlier list fills many groups of blocks before the walk takes its own.
  struct Case {
    int lines;
    std::vector<std::string> arguments;
    std::string console;
  };
  const Case cases[] = {{20000, kWithExtraFiles, kAllCreated}, {50000, kDates, kCreated}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines");
    TempDir dir;
    numberedLists(dir, c.lines);
    const auto run = [&](const std::vector<std::string>& environment, int resource, rlim_t limit) {
      testing::ToolOptions options;
      options.environment = environment;
      if (limit != 0) options.limits.push_back({resource, limit});
      return runTool(dir.path(), c.arguments, options);
    };
    ASSERT_EQ(run(kOneThread, RLIMIT_AS, 0).standardOutput, c.console);
    const std::vector<std::string> expected = outputsIn(dir);
    const std::vector<std::string> fourWorkers = {"TOLLVANE_THREADS=4", "TOLLVANE_BLOCK_LINES"};
    constexpr rlim_t kStep = rlim_t{64} << 10;
    // The stacks of three helpers, with room to spare.
    constexpr rlim_t kRoomForHelpers = rlim_t{2} << 20;
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
      SCOPED_TRACE(resource == RLIMIT_AS ? "address space" : "data");
      if (hasHardLimit(resource)) GTEST_SKIP() << hardLimitSkip(resource);
      const rlim_t high =
          smallestLimit([&](rlim_t limit) { return run(kOneThread, resource, limit).exitStatus == 0; }, kStep);
      ASSERT_NE(high, 0u) << "no run on one worker completes under any limit";
      for (rlim_t limit = high + kRoomForHelpers; limit <= high + kRoomForHelpers + (rlim_t{12} << 20);
           limit += 8 * kStep) {
        SCOPED_TRACE(std::to_string(limit) + " bytes, one worker from " + std::to_string(high));
        const testing::ToolResult result = run(fourWorkers, resource, limit);
        ASSERT_EQ(result.standardOutput, c.console);
        ASSERT_TRUE(outputsIn(dir) == expected) << "the outputs differ from those of one thread";
      }
    }
  }
}

TEST(Limits, AProcessLimitStillLetsTheRunComplete) {
  // With a limit of one process the tool cannot start a second thread; it
  // runs on its first one then. Root is exempt from the limit, so the tool
  // runs as nobody, which must have no other process.
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' leak check at exit needs a process of its own, which the limit forbids";
#endif
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as a user that has no other process";
  TempDir normal;
  numberedLists(normal, 50);
  ASSERT_EQ(runTool(normal.path(), kDates).exitStatus, 0);

  TempDir dir;
  numberedLists(dir, 50);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  testing::ToolOptions options;
  options.user = 65534;
  options.limits.push_back({RLIMIT_NPROC, 1});
  const testing::ToolResult result = runTool(dir.path(), kDates, options);
  if (result.exitStatus == 127) GTEST_SKIP() << "user nobody has other processes, so the tool cannot start";
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.standardOutput, kCreated);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir.read("TOLLVANE.PRN"), normal.read("TOLLVANE.PRN"));
  EXPECT_EQ(dir.read("tollvane.html"), normal.read("tollvane.html"));
}

// Under a limit of n processes the walk gets n - 1 helpers at most, down to
// none: whatever it gets, the run completes with the bytes of one thread.
TEST(Limits, AProcessLimitLeavesTheWorkersItCanAndTheBytesOfOneThread) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' leak check at exit needs a process of its own, which the limit forbids";
#endif
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as a user that has no other process";
  TempDir normal;
  numberedLists(normal, 50);
  testing::ToolOptions oneThread;
  oneThread.environment = kOneThread;
  ASSERT_EQ(runTool(normal.path(), kWithExtraFiles, oneThread).standardOutput, kAllCreated);
  const std::vector<std::string> expected = outputsIn(normal);

  for (rlim_t limit = 1; limit <= 5; ++limit) {
    SCOPED_TRACE(std::to_string(limit) + " processes");
    TempDir dir;
    numberedLists(dir, 50);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    testing::ToolOptions options;
    options.user = 65534;
    options.limits.push_back({RLIMIT_NPROC, limit});
    options.environment = kFourWorkers;
    const testing::ToolResult result = runTool(dir.path(), kWithExtraFiles, options);
    if (result.exitStatus == 127) GTEST_SKIP() << "user nobody has other processes, so the tool cannot start";
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.standardOutput, kAllCreated);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(outputsIn(dir) == expected) << "the outputs differ from those of one thread";
  }
}

}  // namespace
}  // namespace tollvane

