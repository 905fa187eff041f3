// The entry of the tollvane command.
#include <malloc.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>

#include "platform/file_system.h"
#include "platform/reserved_stack.h"
#include "platform/standard_descriptors.h"
#include "platform/text_writer.h"
#include "run/run.h"

namespace {

// The run's memory message for when not even the console writer can be
// made: without a stack for the run, or without room for the writer's
// buffer. It goes out by a plain write.
int reportNoMemory() {
  static constexpr char kNoMemory[] = "Error: cannot allocate enough memory\r\n";
  [[maybe_unused]] const ssize_t ignored = ::write(STDOUT_FILENO, kNoMemory, sizeof kNoMemory - 1);
  return 1;
}

struct Arguments {
  int argc;
  char** argv;
};

int runTool(void* context) {
  const Arguments& arguments = *static_cast<const Arguments*>(context);
  tollvane::PosixFileSystem files;
  const char* const* first = arguments.argv + (arguments.argc > 0 ? 1 : 0);
  const std::span<const char* const> operands(first,
                                              static_cast<std::size_t>(arguments.argc > 0 ? arguments.argc - 1 : 0));
  try {
    tollvane::TextWriter console(tollvane::standardOutput(), {.flushEachWrite = true, .bufferSize = 1024});
    const std::unique_ptr<tollvane::ByteSink> errors = tollvane::standardError();
    return tollvane::run(operands, files, console, *errors);
  } catch (const std::bad_alloc&) {
    return reportNoMemory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  tollvane::openClosedStandardDescriptors();
  // A console or report whose reader has gone, or a report that reaches the
  // file-size limit, must not end the run by a signal: console writes are
  // not checked, and a report that cannot be written is reported as such.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  // The run's stack is mapped whole before the run starts. Growing the
  // process stack on demand fails without a message when a memory limit has
  // been reached, for instance in the middle of unwinding the exception
  // that reports it.
  // A thread's first allocation would otherwise reserve an arena of its own,
  // tens of megabytes of address space that a limit would then miss.
  ::mallopt(M_ARENA_MAX, 1);
  // Blocks of 64 KiB and more are mapped on their own, so that freeing one
  // gives its memory back: the earlier list's blocks of reads would
  // otherwise stay in the heap while the walk maps its own (under a limit
  // on address space, a 50 000-line run on four workers then needed 16.2 MB
  // instead of 14.5, on one 13.2 instead of 12.7).
  ::mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  Arguments arguments{argc, argv};
  if (const std::optional<int> status = tollvane::callOnReservedStack(tollvane::kRunStackBytes, runTool, &arguments)) {
    return *status;
  }
  return reportNoMemory();
}
