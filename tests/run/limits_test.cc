// The binary under limits on file size, memory and processes: each ends the run with a
// complete result or exactly one message, never by a signal.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Whatever the limit on address space or data, a run that reaches its entry
// completes or prints one memory message; below some limit the program
// cannot even be loaded, which ends the sweep.
TEST(Limits, AMemoryLimitEndsWithACompleteRunOrOneMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so no run starts under such a limit";
#endif
  TempDir dir;
  numberedLists(dir, 50);
  const std::string noMemory = "Error: cannot allocate enough memory\r\n";
  const auto run = [&](int resource, rlim_t limit) {
    testing::ToolOptions options;
    options.limits.push_back({resource, limit});
    return runTool(dir.path(), kDates, options);
  };
  constexpr rlim_t kStep = 4096;
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    SCOPED_TRACE(resource == RLIMIT_AS ? "address space" : "data");
    rlimit current{};
    ASSERT_EQ(::getrlimit(resource, &current), 0);
    if (current.rlim_max != RLIM_INFINITY) {
      GTEST_SKIP() << "this environment already has a hard limit on " << (resource == RLIMIT_AS ? "address space" : "data")
                   << ", which the sweep could not raise";
    }
    // The smallest limit, in steps, under which a run completes.
    rlim_t high = rlim_t{1} << 24;
    while (run(resource, high).exitStatus != 0) {
      ASSERT_LT(high, rlim_t{1} << 32) << "no run completes under any limit";
      high *= 2;
    }
    rlim_t low = 0;
    while (high - low > kStep) {
      const rlim_t middle = (low + high) / 2 / kStep * kStep;
      (run(resource, middle).exitStatus == 0 ? high : low) = middle;
    }
    // Down from a little above it until the program no longer loads.
    int runs = 0;
    int messages = 0;
    for (rlim_t limit = high + 64 * kStep; limit >= kStep && runs < 400; limit -= kStep, ++runs) {
      SCOPED_TRACE(std::to_string(limit) + " bytes");
      const testing::ToolResult result = run(resource, limit);
      ASSERT_EQ(result.signal, 0);
      if (result.exitStatus != 0 && result.exitStatus != 1) {
        // The loader gave up: the program never reached its entry.
        ASSERT_EQ(result.exitStatus, 127) << result.standardError;
        break;
      }
      if (result.exitStatus == 0) {
        ASSERT_EQ(result.standardOutput, kCreated);
      } else {
        ++messages;
        ASSERT_TRUE(result.standardOutput == noMemory || result.standardOutput == "File TOLLVANE.PRN created.\r\n" + noMemory)
            << result.standardOutput;
      }
      ASSERT_EQ(result.standardError, "");
    }
    EXPECT_GT(messages, 0) << "the sweep never reached a limit that stops the run";
    ::testing::Test::RecordProperty(resource == RLIMIT_AS ? "addressSpaceRuns" : "dataRuns", runs);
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

}  // namespace
}  // namespace tollvane
