// Runs the tollvane binary in a directory and collects what it printed.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tollvane::testing {

struct ToolResult {
  int exitStatus = -1;  // -1 when the process did not exit normally
  int signal = 0;       // the signal that ended it, if one did
  std::string standardOutput;
  std::string standardError;
};

struct ToolOptions {
  // Standard output is a pipe whose reading end is already closed.
  bool consoleClosed = false;
  // Standard output is a pipe that is full when the tool starts and is read
  // only by finish(): the tool's first console write waits until then.
  bool consoleBlocked = false;
  // Open descriptors that standard output and standard error write to
  // instead of the pipes that the result collects (-1: the pipe).
  int standardOutputFd = -1;
  int standardErrorFd = -1;
  // Descriptors among 0, 1 and 2 that the tool starts without.
  std::vector<int> closedDescriptors;
  // Limits set on the tool before it starts (soft and hard alike).
  struct Limit {
    int resource;
    rlim_t value;
  };
  std::vector<Limit> limits;
  // Changes to the environment the tool inherits: "NAME=value" sets NAME,
  // a bare "NAME" removes it.
  std::vector<std::string> environment;
  // Runs the tool as this user, without supplementary groups (the test must
  // be root to use it). The tool starts in the directory before it changes
  // user and its binary is opened before that too, so neither needs to be
  // reachable by the user.
  std::optional<uid_t> user;
};

// A started tool. finish() reads its output to the end and waits for it.
class RunningTool {
 public:
  RunningTool(pid_t pid, int out, int err, std::size_t filler) : pid_(pid), out_(out), err_(err), filler_(filler) {}
  RunningTool(RunningTool&& other) noexcept
      : pid_(other.pid_), out_(other.out_), err_(other.err_), filler_(other.filler_), finished_(other.finished_) {
    other.finished_ = true;
  }
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;
  RunningTool& operator=(RunningTool&&) = delete;
  ~RunningTool();

  // True once the process has ended; it is not reaped until finish().
  bool hasEnded() const;
  ToolResult finish();

 private:
  pid_t pid_;
  int out_;
  int err_;
  std::size_t filler_;
  bool finished_ = false;
};

// Starts the tool with `arguments` in `directory`, with no standard input.
RunningTool startTool(const std::string& directory, const std::vector<std::string>& arguments,
                      const ToolOptions& options = {});

// Runs the tool to its end.
ToolResult runTool(const std::string& directory, const std::vector<std::string>& arguments,
                   const ToolOptions& options = {});

}  // namespace tollvane::testing
