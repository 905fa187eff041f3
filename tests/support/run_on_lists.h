// Runs the tool in-process on two lists in a fresh directory and returns
// what it printed and both reports.
#pragma once

#include <string>

#include "support/html_report_parts.h"
#include "support/run_in_process.h"
#include "support/temp_dir.h"

namespace tollvane::testing {

struct ListRun {
  int exitStatus;
  std::string console;
  std::string textReport;
  std::string htmlReport;

  // The HTML report through the end of its ranking table.
  std::string rankingReport() const {
    const std::size_t end = htmlReport.find(kRankingTableEnd);
    return end == std::string::npos ? htmlReport : htmlReport.substr(0, end + std::char_traits<char>::length(kRankingTableEnd));
  }
  // The HTML report behind the end of its ranking table: the movers table.
  std::string moversTable() const { return htmlReport.substr(rankingReport().size()); }
};

inline ListRun runOnLists(const std::string& earlier, const std::string& later,
                          const std::string& earlierName = "20240301", const std::string& laterName = "20240315") {
  TempDir dir;
  dir.write(earlierName, earlier);
  dir.write(laterName, later);
  DirectoryFileSystem files(dir.path());
  const RunResult result = runInProcess(files, {earlierName, laterName});
  ListRun run{result.exitStatus, result.console, {}, {}};
  if (dir.exists("TOLLVANE.PRN")) run.textReport = dir.read("TOLLVANE.PRN");
  if (dir.exists("tollvane.html")) run.htmlReport = dir.read("tollvane.html");
  return run;
}

}  // namespace tollvane::testing
