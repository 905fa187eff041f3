// A run never writes over a list, another output of its own, another run's
// output or the file its console goes to, whatever names and links lead
// there; and a refused run changes no file that existed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/file_locks.h"
#include "support/quote_lines.h"
#include "support/run_in_process.h"
#include "support/run_tool.h"
#include "support/small_lists.h"
#include "support/temp_dir.h"

namespace tollvane {
namespace {

using testing::runTool;
using testing::TempDir;

const std::string kCreated = "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\n";
const std::string kAllCreated = kCreated + "File p.html created.\r\nFile c.csv created.\r\n";
const std::vector<std::string> kWithPageAndCsv = {"--page=p.html", "--csv=c.csv", "20240301", "20240315"};

// The outputs of a run with kWithPageAndCsv, in the order they are opened,
// with the message that refuses each.
struct Output {
  const char* name;
  const char* refused;
};
const Output kOutputs[] = {
    {"TOLLVANE.PRN", "Fout: cannot create file TOLLVANE.PRN\r\n"},
    {"tollvane.html", "Error: cannot create file tollvane.html\r\n"},
    {"p.html", "Error: cannot create file p.html\r\n"},
    {"c.csv", "Error: cannot create file c.csv\r\n"},
};
const char* const kLists[] = {"20240301", "20240315"};

void listsIn(const TempDir& dir) {
  dir.write("20240301", testing::kSmallEarlier);
  dir.write("20240315", testing::kSmallLater);
}

// The bytes behind each name, links followed.
std::map<std::string, std::string> contents(const TempDir& dir) {
  std::map<std::string, std::string> bytes;
  for (const char* list : kLists) bytes[list] = dir.read(list);
  for (const Output& output : kOutputs) bytes[output.name] = dir.read(output.name);
  return bytes;
}

bool isSymbolicLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Every output replaced by a hard or a symbolic link to each list and to
// each other output, after a complete run: the run is refused at the later
// file of the two in opening order, and no file changes.
TEST(SafeOutputs, LinksToAListOrAnotherOutputAreRefusedAndChangeNothing) {
  for (const bool symbolic : {false, true}) {
    for (std::size_t i = 0; i < std::size(kOutputs); ++i) {
      std::vector<std::pair<std::string, const char*>> targets;
      for (const char* list : kLists) targets.push_back({list, kOutputs[i].refused});
      for (std::size_t j = 0; j < std::size(kOutputs); ++j) {
        if (j != i) targets.push_back({kOutputs[j].name, kOutputs[std::max(i, j)].refused});
      }
      for (const auto& [target, refused] : targets) {
        SCOPED_TRACE(std::string(kOutputs[i].name) + (symbolic ? " -> " : " = ") + target);
        TempDir dir;
        listsIn(dir);
        ASSERT_EQ(runTool(dir.path(), kWithPageAndCsv).standardOutput, kAllCreated);
        const std::string link = dir.file(kOutputs[i].name);
        ASSERT_EQ(::unlink(link.c_str()), 0);
        ASSERT_EQ(symbolic ? ::symlink(target.c_str(), link.c_str()) : ::link(dir.file(target).c_str(), link.c_str()),
                  0);
        const std::map<std::string, std::string> before = contents(dir);
        const testing::ToolResult result = runTool(dir.path(), kWithPageAndCsv);
        EXPECT_EQ(result.standardOutput, refused);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(contents(dir), before);
        EXPECT_EQ(isSymbolicLink(link), symbolic);
      }
    }
  }
}

// Links that lead nowhere yet: one to a report that the run creates first is
// that report; one to any other name is followed and written through.
TEST(SafeOutputs, DanglingLinksAreFollowed) {
  struct Case {
    const char* link;
    const char* target;
    std::vector<std::string> arguments;
    std::string console;
  };
  const Case cases[] = {
      {"out.html", "TOLLVANE.PRN", {"--page=out.html", "20240301", "20240315"},
       "Error: cannot create file out.html\r\n"},
      {"out.html", "tollvane.html", {"--page=out.html", "20240301", "20240315"},
       "Error: cannot create file out.html\r\n"},
      {"out.csv", "TOLLVANE.PRN", {"--csv=out.csv", "20240301", "20240315"}, "Error: cannot create file out.csv\r\n"},
      {"out.csv", "out.html", {"--page=out.html", "--csv=out.csv", "20240301", "20240315"},
       "Error: cannot create file out.csv\r\n"},
      {"out.html", "elsewhere.html", {"--page=out.html", "20240301", "20240315"},
       kCreated + "File out.html created.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " -> " + c.target);
    TempDir dir;
    listsIn(dir);
    ASSERT_EQ(::symlink(c.target, dir.file(c.link).c_str()), 0);
    const testing::ToolResult result = runTool(dir.path(), c.arguments);
    EXPECT_EQ(result.standardOutput, c.console);
    EXPECT_TRUE(isSymbolicLink(dir.file(c.link)));
    if (result.exitStatus == 0) {
      EXPECT_TRUE(dir.read(c.target).starts_with("<!DOCTYPE html>"));
    } else {
      EXPECT_EQ(result.exitStatus, 1);
      // The report it leads to was created by this run and left empty.
      EXPECT_EQ(dir.read(c.target), "");
    }
  }
}

// A link that appears while the run goes on: what the run writes into and
// reads from are the files it opened and checked, whatever the names lead
// to later.
TEST(SafeOutputs, ALinkThatAppearsAfterTheCheckChangesNothing) {
  {
    SCOPED_TRACE("the page becomes a link to the later list once it is open");
    TempDir dir;
    listsIn(dir);
    testing::DirectoryFileSystem files(dir.path());
    files.afterOpenOutput = [&](const std::string& name) {
      if (name != "p.html") return;
      ASSERT_EQ(::rename(dir.file("p.html").c_str(), dir.file("p.old").c_str()), 0);
      ASSERT_EQ(::symlink("20240315", dir.file("p.html").c_str()), 0);
    };
    const testing::RunResult result = testing::runInProcess(files, {"--page=p.html", "20240301", "20240315"});
    EXPECT_EQ(result.console, kCreated + "File p.html created.\r\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(dir.read("20240315"), testing::kSmallLater);
    EXPECT_TRUE(dir.read("p.old").starts_with("<!DOCTYPE html>"));
  }
  {
    SCOPED_TRACE("the later list becomes a link to the text report before it is opened");
    TempDir dir;
    listsIn(dir);
    dir.write("TOLLVANE.PRN", "an older report");
    testing::DirectoryFileSystem files(dir.path());
    files.beforeOpen = [&](const std::string& path) {
      if (!path.ends_with("20240315")) return;
      ASSERT_EQ(::unlink(path.c_str()), 0);
      ASSERT_EQ(::symlink("TOLLVANE.PRN", path.c_str()), 0);
    };
    const testing::RunResult result = testing::runInProcess(files, {"20240301", "20240315"});
    EXPECT_EQ(result.console, "Fout: cannot create file TOLLVANE.PRN\r\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(dir.read("TOLLVANE.PRN"), "an older report");
  }
}

// An output that is the file standard output or standard error writes to,
// truncated (">") or appended to (">>"), is refused: the console line lands
// in the file as it would without the option, and nothing else does.
TEST(SafeOutputs, TheFileTheConsoleWritesToIsNoOutput) {
  if (::access("/dev/stdout", F_OK) != 0) GTEST_SKIP() << "no /dev/stdout on this system";
  struct Case {
    const char* name;
    const char* option;
    const char* path;
    bool toStandardError;
    bool append;
  };
  const Case cases[] = {
      {"page to standard output's file", "--page", "/dev/stdout", false, false},
      {"page to standard output's log", "--page", "/dev/stdout", false, true},
      {"CSV to standard output's file", "--csv", "/dev/stdout", false, false},
      {"page to standard error's file", "--page", "/dev/stderr", true, false},
      {"CSV to standard error's log", "--csv", "/dev/stderr", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    listsIn(dir);
    const std::string earlier = c.append ? "an earlier log line\n" : "";
    dir.write("console", earlier);
    const int fd = ::open(dir.file("console").c_str(), O_WRONLY | O_CLOEXEC | (c.append ? O_APPEND : O_TRUNC));
    ASSERT_GE(fd, 0);
    testing::ToolOptions options;
    (c.toStandardError ? options.standardErrorFd : options.standardOutputFd) = fd;
    const testing::ToolResult result = runTool(dir.path(), {c.option, c.path, "20240301", "20240315"}, options);
    ::close(fd);
    const std::string message = std::string("Error: cannot create file ") + c.path + "\r\n";
    EXPECT_EQ(result.exitStatus, 1);
    if (c.toStandardError) {
      EXPECT_EQ(result.standardOutput, message);
      EXPECT_EQ(dir.read("console"), earlier);
    } else {
      EXPECT_EQ(dir.read("console"), earlier + message);
    }
  }
  // A console that goes to a file does not stop an output elsewhere.
  TempDir dir;
  listsIn(dir);
  const int fd = ::open(dir.file("run.log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  testing::ToolOptions options;
  options.standardOutputFd = fd;
  const testing::ToolResult result = runTool(dir.path(), {"--page=p.html", "20240301", "20240315"}, options);
  ::close(fd);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir.read("run.log"), kCreated + "File p.html created.\r\n");
}

// After a complete run, a run that is refused for any reason leaves both
// reports as they were, byte for byte.
TEST(SafeOutputs, ARefusedRunLeavesThePreviousReportsWhole) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string console;
    const char* lockedFile = nullptr;
  };
  const Case cases[] = {
      {"a CSV in a missing directory", {"--csv=nodir/x.csv", "20240301", "20240315"},
       "Error: cannot create file nodir/x.csv\r\n"},
      {"a page that is a directory", {"--page=somedir", "20240301", "20240315"},
       "Error: cannot create file somedir\r\n"},
      {"a page that another run holds", {"--page=p.html", "20240301", "20240315"},
       "Error: cannot create file p.html\r\n", "p.html"},
      {"a page that is the later list", {"--page=20240315", "20240301", "20240315"},
       "Error: cannot create file 20240315\r\n"},
      {"a CSV that is the HTML report", {"--csv=./tollvane.html", "20240301", "20240315"},
       "Error: cannot create file ./tollvane.html\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    listsIn(dir);
    ASSERT_EQ(::mkdir(dir.file("somedir").c_str(), 0755), 0);
    ASSERT_EQ(runTool(dir.path(), {"20240301", "20240315"}).standardOutput, kCreated);
    const std::string text = dir.read("TOLLVANE.PRN");
    const std::string html = dir.read("tollvane.html");
    std::optional<testing::HeldLock> held;
    if (c.lockedFile != nullptr) held.emplace(dir.file(c.lockedFile));
    const testing::ToolResult result = runTool(dir.path(), c.arguments);
    held.reset();
    EXPECT_EQ(result.standardOutput, c.console);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(dir.read("TOLLVANE.PRN"), text);
    EXPECT_EQ(dir.read("tollvane.html"), html);
    EXPECT_EQ(dir.read("20240315"), testing::kSmallLater);
  }
}

// A run over the outputs of a run on longer lists, each output of a
// different length and a device among them, leaves in every regular output
// exactly what a run in an empty directory writes, whatever the number of
// workers that empty them.
TEST(SafeOutputs, EveryOutputOfALongerRunIsEmptied) {
  const testing::NumberedLists longer = testing::numberedLists(3000, "L", ".25");
  TempDir fresh;
  listsIn(fresh);
  ASSERT_EQ(runTool(fresh.path(), kWithPageAndCsv).standardOutput, kAllCreated);
  for (const char* threads : {"TOLLVANE_THREADS=1", "TOLLVANE_THREADS=2", "TOLLVANE_THREADS=4"}) {
    for (const bool pageToDevice : {false, true}) {
      SCOPED_TRACE(std::string(threads) + (pageToDevice ? ", the page written to /dev/null" : ""));
      TempDir dir;
      dir.write("20240301", longer.earlier);
      dir.write("20240315", longer.later);
      ASSERT_EQ(runTool(dir.path(), kWithPageAndCsv).standardOutput, kAllCreated);
      // The CSV grows past the HTML report, so that the files differ in
      // size from those of a usual run.
      dir.write("c.csv", dir.read("c.csv") + std::string(2 * dir.read("tollvane.html").size(), 'x'));
      listsIn(dir);
      std::vector<std::string> arguments = kWithPageAndCsv;
      if (pageToDevice) arguments[0] = "--page=/dev/null";
      testing::ToolOptions options;
      options.environment = {threads};
      const testing::ToolResult result = runTool(dir.path(), arguments, options);
      ASSERT_EQ(result.exitStatus, 0);
      for (const Output& output : kOutputs) {
        if (pageToDevice && std::string(output.name) == "p.html") continue;
        EXPECT_EQ(dir.read(output.name), fresh.read(output.name)) << output.name;
      }
    }
  }
}

// Run A in X writes its page into Y/tollvane.html while run B works in Y:
// whichever comes second is refused, and the files of both stay whole.
TEST(SafeOutputs, APageInAnotherRunsDirectory) {
  TempDir root;
  ASSERT_EQ(::mkdir(root.file("X").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(root.file("Y").c_str(), 0755), 0);
  const testing::NumberedLists lists = testing::numberedLists(300, "A", ".5");
  for (const char* directory : {"X/", "Y/"}) {
    root.write(std::string(directory) + "20240301", lists.earlier);
    root.write(std::string(directory) + "20240315", lists.later);
  }
  // B's reports of an earlier run in Y.
  ASSERT_EQ(runTool(root.file("Y"), {"20240301", "20240315"}).standardOutput, kCreated);
  const std::string bText = root.read("Y/TOLLVANE.PRN");
  const std::string bHtml = root.read("Y/tollvane.html");

  // A stops at its first console line, with every output open and locked.
  testing::ToolOptions blocked;
  blocked.consoleBlocked = true;
  testing::RunningTool a =
      testing::startTool(root.file("X"), {"--page=../Y/tollvane.html", "20240301", "20240315"}, blocked);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!(root.exists("X/TOLLVANE.PRN") && root.read("X/TOLLVANE.PRN") == bText)) {
    ASSERT_FALSE(a.hasEnded()) << "run A ended before its console was read";
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "run A never finished its text report";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const testing::ToolResult b = runTool(root.file("Y"), {"20240301", "20240315"});
  EXPECT_EQ(b.standardOutput, "Error: cannot create file tollvane.html\r\n");
  EXPECT_EQ(b.exitStatus, 1);
  EXPECT_EQ(root.read("Y/TOLLVANE.PRN"), bText);

  const testing::ToolResult done = a.finish();
  EXPECT_EQ(done.standardOutput, kCreated + "File ../Y/tollvane.html created.\r\n");
  EXPECT_EQ(done.exitStatus, 0);
  const std::string page = root.read("Y/tollvane.html");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_TRUE(page.ends_with("</html>\r\n")) << page.substr(page.size() > 40 ? page.size() - 40 : 0);
  EXPECT_NE(page, bHtml);
}

// A device holds nothing that another output could overwrite: both reports
// may go to /dev/null, and to /dev/full each is written until the first
// fails. A pipe carries what is written to its reader: the pipe that
// standard output or standard error is, named as a file, is refused.
TEST(SafeOutputs, DevicesTakeAnyOutputAndTheConsolesPipeNone) {
  const bool haveFull = ::access("/dev/full", W_OK) == 0;
  struct Case {
    const char* name;
    const char* textReport;  // where TOLLVANE.PRN leads, or null
    const char* htmlReport;
    std::vector<std::string> arguments;
    std::string console;
    std::string standardError;
    int exitStatus;
  };
  const std::vector<std::string> lists = {"20240301", "20240315"};
  const Case cases[] = {
      {"both reports to /dev/null", "/dev/null", "/dev/null", lists, kCreated, "", 0},
      {"every output to /dev/null", "/dev/null", "/dev/null",
       {"--page=/dev/null", "--csv=/dev/null", "20240301", "20240315"},
       kCreated + "File /dev/null created.\r\nFile /dev/null created.\r\n", "", 0},
      {"both reports to /dev/full", "/dev/full", "/dev/full", lists, "Error: cannot write file TOLLVANE.PRN\r\n", "",
       1},
      {"the page to standard output's pipe", nullptr, nullptr, {"--page=/dev/stdout", "20240301", "20240315"},
       "Error: cannot create file /dev/stdout\r\n", "", 1},
      {"the CSV to standard error's pipe", nullptr, nullptr, {"--csv=/dev/stderr", "20240301", "20240315"},
       "Error: cannot create file /dev/stderr\r\n", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!haveFull && std::string(c.name).find("full") != std::string::npos) continue;
    TempDir dir;
    listsIn(dir);
    if (c.textReport != nullptr) {
      ASSERT_EQ(::symlink(c.textReport, dir.file("TOLLVANE.PRN").c_str()), 0);
      ASSERT_EQ(::symlink(c.htmlReport, dir.file("tollvane.html").c_str()), 0);
    }
    const testing::ToolResult result = runTool(dir.path(), c.arguments);
    EXPECT_EQ(result.standardOutput, c.console);
    EXPECT_EQ(result.standardError, c.standardError);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
  }
  if (!haveFull) GTEST_SKIP() << "no writable /dev/full: the write failure was not tried";
}

// The outputs are emptied one after another, in output order: one that can
// be opened and locked but not emptied (a memory file sealed against
// shrinking, here) stops the run there, and the outputs after it keep what
// they held.
TEST(SafeOutputs, AnOutputThatCannotBeEmptiedLeavesTheOutputsAfterIt) {
  const int sealed = ::memfd_create("sealed", MFD_ALLOW_SEALING | MFD_CLOEXEC);
  if (sealed < 0) GTEST_SKIP() << "no memfd_create on this system";
  ASSERT_EQ(::write(sealed, "old", 3), 3);
  ASSERT_EQ(::fcntl(sealed, F_ADD_SEALS, F_SEAL_SHRINK), 0);
  const std::string target = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(sealed);
  for (std::size_t i = 0; i < std::size(kOutputs); ++i) {
    SCOPED_TRACE(std::string(kOutputs[i].name) + " cannot be emptied");
    TempDir dir;
    listsIn(dir);
    ASSERT_EQ(runTool(dir.path(), kWithPageAndCsv).standardOutput, kAllCreated);
    const std::map<std::string, std::string> before = contents(dir);
    ASSERT_EQ(::unlink(dir.file(kOutputs[i].name).c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), dir.file(kOutputs[i].name).c_str()), 0);
    const testing::ToolResult result = runTool(dir.path(), kWithPageAndCsv);
    EXPECT_EQ(result.standardOutput, kOutputs[i].refused);
    EXPECT_EQ(result.exitStatus, 1);
    for (std::size_t j = 0; j < std::size(kOutputs); ++j) {
      const std::string now = dir.read(kOutputs[j].name);
      const std::string expected = j < i ? "" : j == i ? "old" : before.at(kOutputs[j].name);
      EXPECT_EQ(now, expected) << kOutputs[j].name;
    }
  }
  ::close(sealed);
}

// With --check, a standard error that is one of the lists would take the
// findings into the list as it is read: the run ends before anything is
// read or written.
TEST(SafeOutputs, TheFindingsNeverGoIntoAList) {
  for (const char* list : kLists) {
    SCOPED_TRACE(list);
    TempDir dir;
    listsIn(dir);
    dir.write("20240315", testing::kSmallLater + "90\r\n");  // a short line: a finding
    const std::string bytes = dir.read(list);
    const int fd = ::open(dir.file(list).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    testing::ToolOptions options;
    options.standardErrorFd = fd;
    const testing::ToolResult result = runTool(dir.path(), {"--check", "20240301", "20240315"}, options);
    ::close(fd);
    EXPECT_EQ(result.standardOutput, std::string("Error: standard error is the list ") + list + "\r\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(dir.read(list), bytes);
    EXPECT_FALSE(dir.exists("TOLLVANE.PRN"));
    // Without --check nothing goes to standard error, and the run is as ever.
    const int again = ::open(dir.file(list).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    options.standardErrorFd = again;
    EXPECT_EQ(runTool(dir.path(), {"20240301", "20240315"}, options).exitStatus, 0);
    ::close(again);
    EXPECT_EQ(dir.read(list), bytes);
  }
}

}  // namespace
}  // namespace tollvane
