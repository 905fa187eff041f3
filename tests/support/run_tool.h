// Runs the tollvane binary in a directory and collects what it printed.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tollvane::testing {

struct ToolResult {
  int exitStatus = -1;  // -1 when the process did not exit normally
  std::string standardOutput;
  std::string standardError;
};

struct ToolOptions {
  // Standard output is a pipe whose reading end is already closed.
  bool consoleClosed = false;
  // Runs the tool as this user (the test must be root to use it).
  std::optional<uid_t> user;
};

// Runs the tool with `arguments` in `directory`, with no standard input.
ToolResult runTool(const std::string& directory, const std::vector<std::string>& arguments,
                   const ToolOptions& options = {});

}  // namespace tollvane::testing
