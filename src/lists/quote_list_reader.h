// Reading the earlier quote list as a whole into slots 1 and up. The later
// list is read one line at a time by LaterListWalk.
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
// earlier names; the page and the CSV show those of dropped lines. Grows the
// table as needed; throws std::bad_alloc when it cannot.
EarlierListResult readEarlierList(LineReader& list, ShareTable& table);

}  // namespace tollvane
