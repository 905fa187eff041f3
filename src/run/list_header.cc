// Reading the header of a delimited list and the messages of one that fails.
#include "run/list_header.h"

#include <cstddef>
#include <string>

namespace tollvane {

// Fills `layout` unless the read fails; with kNoCode or kNoPrice it is already overwritten, but
// the reader has not been given its delimiter.
HeaderStatus readListHeader(DelimitedReader& reader, DelimitedLayout& layout) {
  std::string header;
  std::size_t line = 0;
  const ReadStatus status = reader.readRecord(header, line);
  // Only kError stops here: a list that ends at once goes on with whatever `header` holds.
  if (status == ReadStatus::kError) return HeaderStatus::kUnreadable;
  layout = readHeader(header);
  // A header with neither column gives kNoCode, as the code is tested first.
  if (layout.codeColumn == DelimitedLayout::kNoColumn) return HeaderStatus::kNoCode;
  if (layout.priceColumn == DelimitedLayout::kNoColumn) return HeaderStatus::kNoPrice;
  // The delimiter comes from the header itself, so it can be set only after that record is read.
  reader.setDelimiter(layout.delimiter);
  return HeaderStatus::kRead;
}

void printHeaderFailure(HeaderStatus status, const char* path, TextWriter& console) {
  switch (status) {
    // Prints nothing, so any status may be passed.
    case HeaderStatus::kRead:
      break;
    case HeaderStatus::kUnreadable:
      console.print<"Error: cannot read file %s\n">(path);
      break;
    case HeaderStatus::kNoCode:
      console.print<"Error: file %s has no code column\n">(path);
      break;
    case HeaderStatus::kNoPrice:
      console.print<"Error: file %s has no price column\n">(path);
      break;
  }
}

}  // namespace tollvane
