// Reading the earlier quote list into the share table.
#include "run/earlier_list_read.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "lists/delimited_line.h"
#include "lists/later_line.h"
#include "lists/line_scan.h"
#include "run/list_blocks_read.h"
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

  EarlierBlocks(ShareTable& table, std::size_t blockReads, ReadObserver* check, bool decimalComma, LineScan scan)
      : table_(table), blockReads_(blockReads), check_(check), decimalComma_(decimalComma), scan_(scan) {
    grow(1);
  }
  // Adds blocks up to `count`, fewer where memory runs short.
  void grow(std::size_t count) {
    addBlocks(blocks_.size(), count, [&] { blocks_.push_back({ReadBlock(blockReads_), 1, {}}); });
  }
  std::size_t size() const { return blocks_.size(); }
  ReadStatus fill(std::size_t slot, LineReader& list) { return blocks_[slot].reads.fill(list); }
  // A later list's block is scanned over the line that the blocks before it
  // leave.
  void filled(std::size_t slot) {
    if (scan_ != LineScan::kLater) return;
    blocks_[slot].before = last_;
    last_ = laterLineAfter(blocks_[slot].reads, last_, decimalComma_);
  }
  std::size_t reads(std::size_t slot) const { return blocks_[slot].reads.size(); }
  void setFirstSlot(std::size_t slot, std::size_t first) { blocks_[slot].firstSlot = first; }
  // The table doubles, so that it moves a few times in a whole list, and
  // its size depends only on the list.
  bool needsRoom(std::size_t count) const { return count >= table_.size(); }
  void makeRoom(std::size_t count) { table_.slotGrowing(count); }

  void make(std::size_t slot) override {
    const Block& block = blocks_[slot];
    LaterLine line = block.before;
    for (std::size_t i = 0; i < block.reads.size(); ++i) {
      ShareRecord& entry = table_[block.firstSlot + i];
      if (scan_ == LineScan::kLater) {
        scanLaterLine(block.reads[i], line, decimalComma_);
        std::memcpy(entry.code, line.code, sizeof entry.code);
        std::memcpy(entry.name, line.name, sizeof entry.name);
        entry.earlierPrice = line.price;
      } else {
        scanAndTrimQuoteLine(block.reads[i], entry.code, entry.name, entry.earlierPrice, decimalComma_);
      }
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
    LaterLine before;       // the line that the first read is scanned over
  };

  ShareTable& table_;
  std::size_t blockReads_;
  ReadObserver* check_;
  bool decimalComma_;
  LineScan scan_;
  LaterLine last_{};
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
  void filled(std::size_t) {}
  bool needsRoom(std::size_t count) const { return count >= table_.size(); }
  void makeRoom(std::size_t count) { table_.slotGrowing(count); }
  std::size_t reads(std::size_t slot) const { return blocks_[slot]->records.size(); }
  void setFirstSlot(std::size_t slot, std::size_t first) { blocks_[slot]->firstSlot = first; }

  void make(std::size_t slot) override {
    Block& block = *blocks_[slot];
    const std::size_t count = block.records.size();
    // Room for the texts of every line that are not views of its record:
    // none is longer than three times its bytes or than the room of a
    // line, and the last needs the room of a whole line to be read.
    block.texts.resize(std::min(kMaxUtf8PerSingleByte * block.records.bytes(), count * kLineTextRoom) +
                       kLineTextRoom);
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

}  // namespace

EarlierListResult readEarlierList(LineReader& list, ShareTable& table,
                                  const std::function<BlockPipeline&()>& pipeline, std::size_t blockReads,
                                  ReadObserver* check, bool decimalComma, LineScan scan) {
  EarlierBlocks blocks(table, blockReads, check, decimalComma, scan);
  const ListBlocksResult result = readInBlocks(list, blocks, pipeline);
  return {result.readOk, result.count};
}

EarlierListResult readEarlierList(DelimitedReader& list, const DelimitedLayout& layout, ShareTable& table,
                                  const std::function<BlockPipeline&()>& pipeline, std::size_t blockReads,
                                  RecordCheck* check) {
  table.keepFullTexts();
  EarlierRecords blocks(table, layout, blockReads, check);
  const ListBlocksResult result = readInBlocks(list, blocks, pipeline);
  return {result.readOk, result.count};
}

}  // namespace tollvane
