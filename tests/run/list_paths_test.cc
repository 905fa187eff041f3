// Lists named by paths: the date is read from the last component, the list
// is opened and named in messages as given, and the reports are written in
// the current directory (or the one -C enters), wherever the lists are.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/small_lists.h"
#include "support/temp_dir.h"

namespace tollvane {
namespace {

using testing::runTool;
using testing::TempDir;

const std::string kCreated = "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\n";
const std::string kTextReport = testing::kSmallTextHeader + testing::kSmallTextRows;

TEST(ListPaths, TheDateIsReadFromTheLastComponent) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;  // "ROOT" stands for the test directory
    std::string reports;                 // where they are written, relative to it
  };
  const Case cases[] = {
      {"relative paths", {"quotes/20240301", "quotes/20240315"}, ""},
      {"paths through ..", {"quotes/../quotes/20240301", "./quotes/20240315"}, ""},
      {"absolute paths", {"ROOT/quotes/20240301", "ROOT/quotes/20240315"}, ""},
      {"names that go on after the date", {"quotes/20240301.txt", "quotes/20240315.txt"}, ""},
      {"a directory named by digits", {"2023/20240301", "2023/20240315"}, ""},
      {"-C together with a path", {"-C", "work", "../quotes/20240301", "../quotes/20240315"}, "work/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const char* directory : {"quotes", "2023", "work"}) ASSERT_EQ(::mkdir(dir.file(directory).c_str(), 0755), 0);
    for (const char* directory : {"quotes/", "2023/"}) {
      for (const char* suffix : {"", ".txt"}) {
        dir.write(std::string(directory) + "20240301" + suffix, testing::kSmallEarlier);
        dir.write(std::string(directory) + "20240315" + suffix, testing::kSmallLater);
      }
    }
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
      if (argument.starts_with("ROOT")) argument.replace(0, 4, dir.path());
    }
    const testing::ToolResult result = runTool(dir.path(), arguments);
    EXPECT_EQ(result.standardOutput, kCreated);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(dir.read(c.reports + "TOLLVANE.PRN"), kTextReport);
    EXPECT_TRUE(dir.exists(c.reports + "tollvane.html"));
    EXPECT_FALSE(dir.exists("quotes/TOLLVANE.PRN"));
  }
}

TEST(ListPaths, MessagesNameTheArgumentsAsGiven) {
  struct Case {
    std::vector<std::string> arguments;
    std::string console;
  };
  const Case cases[] = {
      {{"quotes/20240315", "quotes/20240301"}, "\r\nError: date quotes/20240315 must be a date before quotes/20240301.\r\n"},
      {{"quotes/20240301", "quotes/20249999"}, "Error: file quotes/20249999 not found\r\n"},
      // A trailing "/" leaves an empty last component, whose date is 0.
      {{"quotes/", "quotes/20240315"}, "Error: cannot open file quotes/\r\n"},
      {{"20240301/x", "quotes/20240315"}, "Error: file 20240301/x not found\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("quotes").c_str(), 0755), 0);
    dir.write("quotes/20240301", testing::kSmallEarlier);
    dir.write("quotes/20240315", testing::kSmallLater);
    const testing::ToolResult result = runTool(dir.path(), c.arguments);
    EXPECT_EQ(result.standardOutput, c.console);
    EXPECT_EQ(result.exitStatus, 1);
  }
}

}  // namespace
}  // namespace tollvane
