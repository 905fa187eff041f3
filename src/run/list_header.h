// The header of a delimited list, read before anything else of the list and
// before any output is emptied.
#pragma once

#include "lists/delimited_line.h"
#include "lists/delimited_reader.h"
#include "platform/text_writer.h"

namespace tollvane {

// What became of the header of a delimited list.
enum class HeaderStatus { kRead, kUnreadable, kNoCode, kNoPrice };

// Reads the header of the delimited list `reader` into `layout`, and sets
// the reader to its delimiter.
HeaderStatus readListHeader(DelimitedReader& reader, DelimitedLayout& layout);

// Prints the message of a header that was not read, of the list `path`.
void printHeaderFailure(HeaderStatus status, const char* path, TextWriter& console);

}  // namespace tollvane
