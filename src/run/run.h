// The whole run of the tool: the argument checks, reading the earlier list,
// the walk over the later list that writes both reports, and the console
// messages. `main` only hands over its arguments and the real file system.
#pragma once

#include <span>

#include "platform/byte_stream.h"
#include "platform/file_system.h"
#include "platform/text_writer.h"

namespace tollvane {

// Runs the tool with `arguments` (without the program name), reading and
// writing through `files`, printing its messages to `console` and the
// findings of --check to `errors`. Returns the exit status: 0 after a
// complete run, 1 after any failure.
int run(std::span<const char* const> arguments, FileSystem& files, TextWriter& console, ByteSink& errors);

}  // namespace tollvane
