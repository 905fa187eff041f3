// The entry of the tollvane command.
#include <csignal>
#include <cstddef>
#include <span>

#include "platform/file_system.h"
#include "platform/text_writer.h"
#include "run/run.h"

int main(int argc, char** argv) {
  // A console or report whose reader has gone must not end the run by a
  // signal: console writes are not checked, and a report that cannot be
  // written is reported as such.
  std::signal(SIGPIPE, SIG_IGN);
  tollvane::PosixFileSystem files;
  tollvane::TextWriter console(tollvane::standardOutput(), {.flushEachWrite = true, .bufferSize = 1024});
  const char* const* first = argv + (argc > 0 ? 1 : 0);
  const std::span<const char* const> arguments(first, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  return tollvane::run(arguments, files, console);
}
