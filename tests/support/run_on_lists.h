// Runs the tool in-process on two lists in a fresh directory and returns
// what it printed, both reports and the file that an option of it wrote.
#pragma once

#include <string>
#include <vector>

#include "support/html_report_parts.h"
#include "support/run_in_process.h"
#include "support/temp_dir.h"

namespace tollvane::testing {

struct ListRun {
  int exitStatus;
  std::string console;
  std::string textReport;
  std::string htmlReport;
  // The file that an option of the run wrote, when one was asked for.
  std::string extraFile;

  // The HTML report through the end of its ranking table.
  std::string rankingReport() const {
    const std::size_t end = htmlReport.find(kRankingTableEnd);
    return end == std::string::npos ? htmlReport : htmlReport.substr(0, end + std::char_traits<char>::length(kRankingTableEnd));
  }
  // The HTML report behind the end of its ranking table: the movers table.
  std::string moversTable() const { return htmlReport.substr(rankingReport().size()); }
};

// Runs with `options` before the two dates; `extraFile` names the file that
// one of them writes, whose content the result then holds.
inline ListRun runWithOptions(const std::string& earlier, const std::string& later,
                              const std::vector<std::string>& options, const std::string& extraFile,
                              const std::string& earlierName = "20240301", const std::string& laterName = "20240315") {
  TempDir dir;
  dir.write(earlierName, earlier);
  dir.write(laterName, later);
  DirectoryFileSystem files(dir.path());
  std::vector<std::string> arguments = options;
  arguments.push_back(earlierName);
  arguments.push_back(laterName);
  const RunResult result = runInProcess(files, arguments);
  ListRun run{result.exitStatus, result.console, {}, {}, {}};
  if (dir.exists("TOLLVANE.PRN")) run.textReport = dir.read("TOLLVANE.PRN");
  if (dir.exists("tollvane.html")) run.htmlReport = dir.read("tollvane.html");
  if (!extraFile.empty() && dir.exists(extraFile)) run.extraFile = dir.read(extraFile);
  return run;
}

inline ListRun runOnLists(const std::string& earlier, const std::string& later,
                          const std::string& earlierName = "20240301", const std::string& laterName = "20240315") {
  return runWithOptions(earlier, later, {}, "", earlierName, laterName);
}

}  // namespace tollvane::testing
