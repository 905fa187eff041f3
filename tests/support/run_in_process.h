// Runs the tool's run function in-process on a directory and collects the
// console output.
#pragma once

#include <string>
#include <vector>

#include "run/run.h"
#include "support/directory_file_system.h"
#include "support/streams.h"

namespace tollvane::testing {

struct RunResult {
  int exitStatus;
  std::string console;
  // What the run wrote to standard error.
  std::string errors;
};

inline RunResult runInProcess(DirectoryFileSystem& files, const std::vector<std::string>& arguments) {
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  RunResult result{};
  {
    TextWriter console(std::make_unique<MemorySink>(result.console), {.flushEachWrite = true});
    MemorySink errors(result.errors);
    result.exitStatus = run(argv, files, console, errors);
  }
  return result;
}

}  // namespace tollvane::testing
