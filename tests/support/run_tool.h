// Runs the tollvane binary in a directory and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace tollvane::testing {

struct ToolResult {
  int exitStatus = -1;  // -1 when the process did not exit normally
  std::string standardOutput;
  std::string standardError;
};

// Runs the tool with `arguments` in `directory`, with no standard input.
ToolResult runTool(const std::string& directory, const std::vector<std::string>& arguments);

}  // namespace tollvane::testing
