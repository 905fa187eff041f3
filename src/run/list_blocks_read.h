// Reading a list in blocks on the run's pipeline: the one loop of the passes
// that read a whole list (the earlier list, the last and the middle lists of
// a series) before anything is written.
#pragma once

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

// Reads a list to its end in the blocks of `blocks`, a stage of the pipeline
// that also has: `Reader`, the reader of its form; grow(count), which adds
// blocks up to `count`; size(); fill(slot, reader), which reads the next
// block; filled(slot), called on the reading thread after each fill; reads(slot);
// setFirstSlot(slot, first), the number of the block's first read;
// needsRoom(count) and makeRoom(count), which make room for `count` reads
// while no block is being made. A list of one block is read and made on the
// calling thread; for a longer one the pipeline that `pipeline` gives is
// asked for, once (without `pipeline`, one of a single worker). A read that
// fails ends it at once; its block is committed without being made.
// Reads a list of either form in the blocks of `blocks`.
template <typename Blocks>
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
