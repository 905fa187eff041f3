// Reading a list in blocks on the run's pipeline: the one loop of the passes
// that read a whole list (the earlier list, the last and the middle lists of
// a series) before anything is written.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>

#include "platform/line_reader.h"
#include "run/block_pipeline.h"

namespace tollvane {

struct ListBlocksResult {
  // False when the list could not be read to its end.
  bool readOk;
  // The number of reads (of data lines, for a delimited list).
  std::size_t count;
};

// The blocks of a pass that reads a whole list: a stage of the pipeline
// (make() scans a block's reads on any worker, commit() tells the check of
// them in list order) that the reading thread fills one after another.
template <typename Blocks>
concept ListBlocks = std::derived_from<Blocks, BlockPipeline::Stage> &&
                     requires(Blocks blocks, const Blocks held, typename Blocks::Reader& reader, std::size_t n) {
  // Adds blocks up to `n`, fewer where memory runs short; how many there are.
  blocks.grow(n);
  { held.size() } -> std::same_as<std::size_t>;
  // Reads the next block into slot `n`: its status is that of its last
  // read. filled(n) follows on the reading thread, before the block is
  // handed on (a later list's blocks note there the line their first read
  // is scanned over).
  { blocks.fill(n, reader) } -> std::same_as<ReadStatus>;
  blocks.filled(n);
  // The reads of the block in slot `n`, and the number of its first read.
  { held.reads(n) } -> std::same_as<std::size_t>;
  blocks.setFirstSlot(n, n);
  // Whether `n` reads need more room than there is, and making it; the
  // room may move, so it is made only while no block is being made.
  { held.needsRoom(n) } -> std::same_as<bool>;
  blocks.makeRoom(n);
};

// Reads a list to its end in the blocks of `blocks`. The room for the reads
// of the first block is made before it is made. A list of one block is read
// and made on the calling thread; for a longer one the pipeline that
// `pipeline` gives is asked for, once (without `pipeline`, one of a single
// worker). A read that fails ends it at once; its block is committed
// without being made, so that the check hears of the reads before the one
// that failed.
template <ListBlocks Blocks>
ListBlocksResult readInBlocks(typename Blocks::Reader& list, Blocks& blocks,
                              const std::function<BlockPipeline&()>& pipeline) {
  ReadStatus status = blocks.fill(0, list);
  blocks.filled(0);
  std::size_t count = blocks.reads(0);
  // A read error ends the run, so nothing is scanned or allocated after it:
  // a run out of memory then would report that instead of the error.
  if (status == ReadStatus::kError) {
    blocks.commit(0, 0);
    return {false, count};
  }
  // The room grows before anything is scanned into it, since growing may
  // move it.
  if (count > 0) blocks.makeRoom(count);
  if (status != ReadStatus::kLine) {
    blocks.make(0);
    blocks.commit(0, 0);
    return {status == ReadStatus::kEnd, count};
  }
  std::optional<BlockPipeline> alone;
  BlockPipeline& workers = pipeline ? pipeline() : alone.emplace(1);
  // Two blocks for each worker: one being scanned while the other is read.
  blocks.grow(2 * workers.workers());
  BlockPipeline::Pass pass(workers, blocks, blocks.size());
  pass.nextSlot();
  pass.handOn();
  while (status == ReadStatus::kLine) {
    const std::optional<std::size_t> slot = pass.nextSlot();
    if (!slot) break;
    status = blocks.fill(*slot, list);
    blocks.filled(*slot);
    const std::size_t reads = blocks.reads(*slot);
    if (status == ReadStatus::kError) {
      // The check has the reads before the one that failed, after those of
      // the blocks before them.
      pass.finish();
      blocks.commit(*slot, 0);
      break;
    }
    if (reads == 0) break;
    blocks.setFirstSlot(*slot, count + 1);
    count += reads;
    // The room may move only while no block is being scanned into it.
    if (blocks.needsRoom(count)) {
      pass.finish();
      blocks.makeRoom(count);
    }
    pass.handOn();
  }
  pass.finish();
  return {status == ReadStatus::kEnd, count};
}

}  // namespace tollvane
