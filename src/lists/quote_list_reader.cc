// Reading the earlier quote list into the share table.
#include "lists/quote_list_reader.h"

#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "lists/line_scan.h"
#include "platform/read_block.h"

namespace tollvane {

namespace {

// Reads of the earlier list, cut into blocks that are each scanned on a
// worker; every block but the last is full.
struct ReadGroup {
  static constexpr std::size_t kBlockReads = 512;
  // A group has four blocks for each worker, so that the worker that reads
  // the next group scans its share of this one as well (a 1M-line earlier
  // list, paired: 0.945x the wall time of one block of 2048 reads each).
  // The first group is read on the calling thread before any worker starts.
  static constexpr std::size_t kBlocksPerWorker = 4;
  std::vector<ReadBlock> blocks;
  std::size_t filled = 0;     // blocks filled by the last read()
  std::size_t firstSlot = 0;  // the slot of the first read
  std::size_t reads = 0;
  ReadStatus status = ReadStatus::kLine;

  explicit ReadGroup(std::size_t blockCount) { grow(blockCount); }
  // Adds blocks up to `blockCount`. Where memory runs short the group keeps
  // the blocks it has, at least one: fewer blocks only mean more groups.
  void grow(std::size_t blockCount) {
    try {
      while (blocks.size() < blockCount) blocks.emplace_back(kBlockReads);
    } catch (const std::bad_alloc&) {
      if (blocks.empty()) throw;
    }
  }
  // Reads until every block is full or a read does not return kLine.
  void read(LineReader& list, std::size_t slot) {
    firstSlot = slot;
    filled = 0;
    reads = 0;
    status = ReadStatus::kLine;
    while (filled < blocks.size() && status == ReadStatus::kLine) {
      status = blocks[filled].fill(list);
      reads += blocks[filled++].size();
    }
  }
  // Scans block `b` into its slots, which must exist.
  void scan(std::size_t b, ShareTable& table) const {
    const std::size_t slot = firstSlot + b * kBlockReads;
    for (std::size_t i = 0; i < blocks[b].size(); ++i) {
      ShareRecord& entry = table[slot + i];
      scanAndTrimQuoteLine(blocks[b][i], entry.code, entry.name, entry.earlierPrice);
    }
  }
};

}  // namespace

EarlierListResult readEarlierList(LineReader& list, ShareTable& table, const std::function<WorkerPool&()>& workers) {
  ReadGroup current(ReadGroup::kBlocksPerWorker);
  current.read(list, 1);
  std::size_t count = current.reads;
  // A read error ends the run, so nothing is scanned or allocated after it:
  // a run out of memory then would report that instead of the error.
  if (current.status == ReadStatus::kError) return {false, count};
  // The table grows before anything is scanned into it, since growing may
  // move its slots.
  if (count > 0) table.slotGrowing(count);
  if (current.status != ReadStatus::kLine) {
    for (std::size_t b = 0; b < current.filled; ++b) current.scan(b, table);
    return {current.status == ReadStatus::kEnd, count};
  }
  // A longer list: while the workers scan one group of blocks, the next
  // group is read (1M lines, paired: 0.94x the wall time of reading a group
  // and then scanning it).
  std::optional<WorkerPool> alone;
  WorkerPool& pool = workers ? workers() : alone.emplace(1);
  const std::size_t groupBlocks = ReadGroup::kBlocksPerWorker * pool.threads();
  ReadGroup next(groupBlocks);
  for (;;) {
    const bool more = current.status == ReadStatus::kLine;
    pool.runEach(current.filled + 1, [&](std::size_t task) {
      if (task > 0) {
        current.scan(task - 1, table);
      } else if (more) {
        next.read(list, count + 1);
      }
    });
    if (!more) return {current.status == ReadStatus::kEnd, count};
    count += next.reads;
    if (next.status == ReadStatus::kError) return {false, count};
    if (count > 0) table.slotGrowing(count);
    std::swap(current, next);
    // Blocks for a group after this one, unless the list has ended.
    if (current.status != ReadStatus::kLine) continue;
    next.grow(groupBlocks);
  }
}

}  // namespace tollvane
