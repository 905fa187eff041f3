// Reading the earlier quote list as a whole into slots 1 and up.
#pragma once

#include <cstddef>
#include <functional>

#include "lists/share_table.h"
#include "platform/line_reader.h"
#include "platform/worker_pool.h"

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
// table as needed; throws std::bad_alloc when it cannot. The reads are
// scanned in blocks, each read into its own empty slot: the first group of
// reads (2048, fewer where memory is short) on the calling thread, the
// others on the workers of the pool that `workers` gives, which is asked
// for once that group is full; without `workers`, all on the calling
// thread. While one group of blocks, a few for each worker, is scanned, a
// worker reads the next. A read that fails ends it at once, the reads
// before it not all scanned.
EarlierListResult readEarlierList(LineReader& list, ShareTable& table,
                                  const std::function<WorkerPool&()>& workers = {});

}  // namespace tollvane
