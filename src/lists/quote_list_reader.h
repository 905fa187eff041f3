// Reading quote lists: the earlier list as a whole into slots 1 and up, and
// the later list one line at a time into slot 0.
#pragma once

#include <cstddef>

#include "lists/share_table.h"
#include "platform/line_reader.h"

namespace tollvane {

struct EarlierListResult {
  // False when the list could not be read to its end.
  bool readOk;
  // The number of reads, each of which took a slot.
  std::size_t entryCount;
};

// Reads the earlier list to its end: read n goes to slot n (its code, its
// name and its price; code and name trimmed). The reports do not show the
// earlier names; the page and the CSV show those of dropped lines. Grows the table as needed; throws
// std::bad_alloc when it cannot.
EarlierListResult readEarlierList(LineReader& list, ShareTable& table);

// Reads one later-list line into slot 0, then terminates and trims its code
// and name. Whatever the scan does not reach keeps the bytes the previous
// line left there. Returns kEnd at the end of the list, kError when the read
// failed.
ReadStatus readLaterLine(LineReader& list, ShareTable& table);

// The code that the next later-list line will most likely have, from the
// bytes the reader has read ahead: its first ten characters up to a line end
// or NUL, trailing blanks removed. Only a hint (a short line keeps bytes of
// the previous code, which this does not know); used to prefetch the match
// of the next line while the current one is written.
struct CodeHint {
  char code[kCodeWidth + 1];
};
CodeHint nextCodeHint(const LineReader& list);

}  // namespace tollvane
