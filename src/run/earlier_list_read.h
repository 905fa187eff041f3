// Reading the earlier quote list as a whole into slots 1 and up, a pass of
// the run's pipeline.
#pragma once

#include <cstddef>
#include <functional>

#include "lists/delimited_line.h"
#include "lists/delimited_reader.h"
#include "lists/record_check.h"
#include "lists/share_table.h"
#include "platform/line_reader.h"
#include "run/block_pipeline.h"

namespace tollvane {

struct EarlierListResult {
  // False when the list could not be read to its end.
  bool readOk;
  // The number of reads, each of which took a slot.
  std::size_t entryCount;
};

// How the reads of a fixed-column list are scanned into their slots: each
// alone, as the earlier list's are, or each over the line before it, as the
// walk scans the later list's (so that a short line keeps what the line
// before left in its fields).
enum class LineScan { kEarlier, kLater };

// The reads of a block of the earlier list, unless a run asks for another
// number.
inline constexpr std::size_t kEarlierBlockReads = 2048;

// Reads the earlier list to its end: read n goes to slot n (its code, its
// name and its price; code and name trimmed). The reports do not show the
// earlier names; the page and the CSV show those of dropped lines. Grows the
// table as needed; throws std::bad_alloc when it cannot. The reads are
// scanned in blocks of `blockReads`, each read into its own empty slot. A
// list of one block is read and scanned on the calling thread; for a longer
// one the pipeline that `pipeline` gives is asked for, once, and scans the
// blocks while the calling thread reads the next (without `pipeline`, one
// of a single worker). A read that fails ends it at once, the reads before
// it not all scanned. `check`, when given, is told of every read in order:
// a block's reads once the block has been scanned, on any worker, and those
// before a read that fails. With `decimalComma` the prices have a decimal
// comma.
EarlierListResult readEarlierList(LineReader& list, ShareTable& table,
                                  const std::function<BlockPipeline&()>& pipeline = {},
                                  std::size_t blockReads = kEarlierBlockReads, ReadObserver* check = nullptr,
                                  bool decimalComma = false, LineScan scan = LineScan::kEarlier);

// The same for a delimited list whose header has been read into `layout`:
// data line n goes to slot n, its code and name as the classic reports show
// them, their whole texts kept by the table, and `check` is told of every
// line in order.
EarlierListResult readEarlierList(DelimitedReader& list, const DelimitedLayout& layout, ShareTable& table,
                                  const std::function<BlockPipeline&()>& pipeline = {},
                                  std::size_t blockReads = kEarlierBlockReads, RecordCheck* check = nullptr);

}  // namespace tollvane
