// Reading the earlier quote list into the share table.
#include "run/earlier_list_read.h"

#include <new>
#include <optional>
#include <vector>

#include "lists/line_scan.h"
#include "platform/read_block.h"

namespace tollvane {

namespace {

// The blocks of reads of the earlier list and the slot of each one's first
// read; making a block scans its reads into their slots, which exist, and
// committing it tells the check of its reads.
class EarlierBlocks final : public BlockPipeline::Stage {
 public:
  EarlierBlocks(ShareTable& table, std::size_t blockReads, ReadObserver* check)
      : table_(table), blockReads_(blockReads), check_(check) {
    grow(1);
  }
  // Adds blocks up to `count`, fewer where memory runs short.
  void grow(std::size_t count) {
    addBlocks(blocks_.size(), count, [&] { blocks_.push_back({ReadBlock(blockReads_), 1}); });
  }
  std::size_t size() const { return blocks_.size(); }
  ReadBlock& operator[](std::size_t slot) { return blocks_[slot].reads; }
  void setFirstSlot(std::size_t slot, std::size_t first) { blocks_[slot].firstSlot = first; }

  void make(std::size_t slot) override {
    const Block& block = blocks_[slot];
    for (std::size_t i = 0; i < block.reads.size(); ++i) {
      ShareRecord& entry = table_[block.firstSlot + i];
      scanAndTrimQuoteLine(block.reads[i], entry.code, entry.name, entry.earlierPrice);
    }
  }
  void commit(std::size_t slot, std::size_t) override {
    if (check_ == nullptr) return;
    const ReadBlock& reads = blocks_[slot].reads;
    for (std::size_t i = 0; i < reads.size(); ++i) check_->onRead(reads.characters(i));
  }

 private:
  struct Block {
    ReadBlock reads;
    std::size_t firstSlot;  // the slot of the first read
  };

  ShareTable& table_;
  std::size_t blockReads_;
  ReadObserver* check_;
  std::vector<Block> blocks_;
};

}  // namespace

EarlierListResult readEarlierList(LineReader& list, ShareTable& table,
                                  const std::function<BlockPipeline&()>& pipeline, std::size_t blockReads,
                                  ReadObserver* check) {
  EarlierBlocks blocks(table, blockReads, check);
  ReadStatus status = blocks[0].fill(list);
  std::size_t count = blocks[0].size();
  // A read error ends the run, so nothing is scanned or allocated after it:
  // a run out of memory then would report that instead of the error.
  if (status == ReadStatus::kError) {
    blocks.commit(0, 0);
    return {false, count};
  }
  // The table grows before anything is scanned into it, since growing may
  // move its slots.
  if (count > 0) table.slotGrowing(count);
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
    status = blocks[*slot].fill(list);
    const std::size_t reads = blocks[*slot].size();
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
    // The table may move only while no block is being scanned into it; it
    // doubles, so that happens a few times in a whole list, and its size
    // depends only on the list.
    if (count >= table.size()) {
      pass.finish();
      table.slotGrowing(count);
    }
    pass.handOn();
  }
  pass.finish();
  return {status == ReadStatus::kEnd, count};
}

}  // namespace tollvane
