// Reading the earlier quote list into the share table.
#include "run/earlier_list_read.h"

#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "lists/delimited_line.h"
#include "lists/line_scan.h"
#include "platform/read_block.h"
#include "platform/text_encoding.h"

namespace tollvane {

namespace {

// The blocks of reads of a fixed-column list and the slot of each one's
// first read; making a block scans its reads into their slots, which exist,
// and committing it tells the check of its reads.
class EarlierBlocks final : public BlockPipeline::Stage {
 public:
  using Reader = LineReader;

  EarlierBlocks(ShareTable& table, std::size_t blockReads, ReadObserver* check, bool decimalComma)
      : table_(table), blockReads_(blockReads), check_(check), decimalComma_(decimalComma) {
    grow(1);
  }
  // Adds blocks up to `count`, fewer where memory runs short.
  void grow(std::size_t count) {
    addBlocks(blocks_.size(), count, [&] { blocks_.push_back({ReadBlock(blockReads_), 1}); });
  }
  std::size_t size() const { return blocks_.size(); }
  ReadStatus fill(std::size_t slot, LineReader& list) { return blocks_[slot].reads.fill(list); }
  std::size_t reads(std::size_t slot) const { return blocks_[slot].reads.size(); }
  void setFirstSlot(std::size_t slot, std::size_t first) { blocks_[slot].firstSlot = first; }

  void make(std::size_t slot) override {
    const Block& block = blocks_[slot];
    for (std::size_t i = 0; i < block.reads.size(); ++i) {
      ShareRecord& entry = table_[block.firstSlot + i];
      scanAndTrimQuoteLine(block.reads[i], entry.code, entry.name, entry.earlierPrice, decimalComma_);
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
  bool decimalComma_;
  std::vector<Block> blocks_;
};

// The blocks of data lines of a delimited list: making a block reads its
// lines by the layout into their slots, and committing it gives the table
// their whole texts and tells the check of them.
class EarlierRecords final : public BlockPipeline::Stage {
 public:
  using Reader = DelimitedReader;

  EarlierRecords(ShareTable& table, const DelimitedLayout& layout, std::size_t blockReads, RecordCheck* check)
      : table_(table), layout_(layout), blockReads_(blockReads), check_(check) {
    grow(1);
  }
  void grow(std::size_t count) {
    addBlocks(blocks_.size(), count, [&] { blocks_.push_back(std::make_unique<Block>(blockReads_)); });
  }
  std::size_t size() const { return blocks_.size(); }
  ReadStatus fill(std::size_t slot, DelimitedReader& list) {
    blocks_[slot]->made = false;
    return blocks_[slot]->records.fill(list);
  }
  std::size_t reads(std::size_t slot) const { return blocks_[slot]->records.size(); }
  void setFirstSlot(std::size_t slot, std::size_t first) { blocks_[slot]->firstSlot = first; }

  void make(std::size_t slot) override {
    Block& block = *blocks_[slot];
    const std::size_t count = block.records.size();
    // Room for the texts of every line that are not views of its record:
    // none is longer than three times its bytes, and the last needs the
    // room of a whole line to be read.
    block.texts.resize(kMaxUtf8PerSingleByte * block.records.bytes() + kLineTextRoom);
    block.lines.resize(count);
    std::size_t used = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const DelimitedLine line = readDelimitedLine(block.records[i], layout_, block.texts.data() + used);
      ShareRecord& entry = table_[block.firstSlot + i];
      classicFields(line, entry.code, entry.name);
      entry.earlierPrice = line.price;
      const bool unclosed = i + 1 == count && block.records.unclosedQuote();
      block.lines[i] = {line.code, line.name,
                        static_cast<std::uint8_t>(line.findings | (unclosed ? kUnclosedQuote : 0))};
      used += line.textBytes;
    }
    block.made = true;
  }
  void commit(std::size_t slot, std::size_t) override {
    const Block& block = *blocks_[slot];
    if (!block.made) {
      // A block that a read error ended is not made: the table has no slots
      // for it. The check still hears of its lines.
      for (std::size_t i = 0; i < block.records.size() && check_ != nullptr; ++i) {
        const std::unique_ptr<char[]> texts = std::make_unique_for_overwrite<char[]>(kLineTextRoom);
        check_->onRecord(block.records[i], block.records.line(i),
                         readDelimitedLine(block.records[i], layout_, texts.get()).findings);
      }
      return;
    }
    for (std::size_t i = 0; i < block.records.size(); ++i) {
      const Line& line = block.lines[i];
      table_.setFullText(block.firstSlot + i, line.code, line.name);
      if (check_ != nullptr) check_->onRecord(block.records[i], block.records.line(i), line.findings);
    }
  }

 private:
  // A line's code and name, in its record or in the block's texts, and its
  // findings.
  struct Line {
    std::string_view code;
    std::string_view name;
    std::uint8_t findings;
  };
  struct Block {
    explicit Block(std::size_t capacity) : records(capacity) {}
    RecordBlock records;
    std::size_t firstSlot = 1;
    std::vector<char> texts;
    std::vector<Line> lines;
    bool made = false;
  };

  ShareTable& table_;
  DelimitedLayout layout_;
  std::size_t blockReads_;
  RecordCheck* check_;
  std::vector<std::unique_ptr<Block>> blocks_;
};

// Reads a list of either form in the blocks of `blocks`.
template <typename Blocks>
EarlierListResult readInBlocks(typename Blocks::Reader& list, ShareTable& table, Blocks& blocks,
                               const std::function<BlockPipeline&()>& pipeline) {
  ReadStatus status = blocks.fill(0, list);
  std::size_t count = blocks.reads(0);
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
    status = blocks.fill(*slot, list);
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

}  // namespace

EarlierListResult readEarlierList(LineReader& list, ShareTable& table,
                                  const std::function<BlockPipeline&()>& pipeline, std::size_t blockReads,
                                  ReadObserver* check, bool decimalComma) {
  EarlierBlocks blocks(table, blockReads, check, decimalComma);
  return readInBlocks(list, table, blocks, pipeline);
}

EarlierListResult readEarlierList(DelimitedReader& list, const DelimitedLayout& layout, ShareTable& table,
                                  const std::function<BlockPipeline&()>& pipeline, std::size_t blockReads,
                                  RecordCheck* check) {
  table.keepFullTexts();
  EarlierRecords blocks(table, layout, blockReads, check);
  return readInBlocks(list, table, blocks, pipeline);
}

}  // namespace tollvane
