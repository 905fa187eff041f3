// The hint that a run without --check writes for the lists that --check
// finds lines in, derived from the findings of the same run with --check.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tollvane::testing {

// The hint lines for `findings`, the standard error of a run with --check
// ("FILE:LINE: text" lines and "FILE: N more findings not shown"): one for
// each list, in the order the findings name them, with the number of its
// lines that have findings, each finding not shown taken as a line of its
// own.
inline std::string hintsFor(const std::string& findings) {
  std::vector<std::string> files;
  std::map<std::string, std::map<std::string, bool>> lines;
  std::map<std::string, std::size_t> notShown;
  for (std::size_t begin = 0; begin < findings.size();) {
    std::size_t end = findings.find('\n', begin);
    if (end == std::string::npos) end = findings.size();
    const std::string line = findings.substr(begin, end - begin);
    begin = end + 1;
    if (const std::size_t more = line.rfind(": "); more != std::string::npos && line.find(" not shown") != std::string::npos) {
      notShown[line.substr(0, more)] = std::stoul(line.substr(more + 2));
      continue;
    }
    // The file name may hold a colon; the line number is the last field
    // of digits before ": ".
    const std::size_t colon = line.find(": ");
    const std::size_t numberStart = line.rfind(':', colon - 1);
    if (colon == std::string::npos || numberStart == std::string::npos) continue;
    const std::string file = line.substr(0, numberStart);
    if (!lines.count(file)) files.push_back(file);
    lines[file][line.substr(numberStart + 1, colon - numberStart - 1)] = true;
  }
  std::string hints;
  for (const std::string& file : files) {
    const std::size_t count = lines[file].size() + notShown[file];
    hints += "tollvane: " + file + ": " + std::to_string(count) + (count == 1 ? " line" : " lines") +
             " not read as they look; tollvane --check lists them\n";
  }
  return hints;
}

}  // namespace tollvane::testing
