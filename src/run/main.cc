// The entry of the tollvane command.
#include <cstddef>
#include <span>

#include "platform/file_system.h"
#include "platform/text_writer.h"
#include "run/run.h"

int main(int argc, char** argv) {
  tollvane::PosixFileSystem files;
  tollvane::TextWriter console(tollvane::standardOutput(), true);
  const char* const* first = argv + (argc > 0 ? 1 : 0);
  const std::span<const char* const> arguments(first, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  return tollvane::run(arguments, files, console);
}
