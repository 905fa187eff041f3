// Reading the middle lists of a series into its points.
#include "run/middle_list_read.h"

#include <memory>
#include <vector>

#include "lists/line_scan.h"
#include "platform/read_block.h"
#include "platform/text_encoding.h"
#include "run/list_blocks_read.h"

namespace tollvane {
namespace {

// What both forms keep of a block: its first rank, and each line's row
// and price once it is made.
struct MiddleLines {
  // The rank of line i is firstRank + i: with a first rank of 2001, the line at index 3 gets rank
  // 2004.
  std::size_t firstRank = 1;
  // Parallel to prices: index i stands for read i of the block. No read may be skipped or moved,
  // since the index also gives the rank.
  std::vector<std::size_t> rows;
  std::vector<double> prices;
  bool made = false;

  // Puts the points of the made lines into the series, in list order, so
  // that the first line of a code counts.
  void commit(const MiddleListTarget& target) const {
    // A block that was filled but not made may still hold the rows and prices of its previous use,
    // which would go in under the wrong ranks.
    if (!made) return;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      target.series.setIfNone(target.date, rows[i], static_cast<std::uint32_t>(firstRank + i), prices[i]);
    }
  }
};

// The fixed-column stage. make() keeps its results in the slot's own block, and the points and the
// check's reads are handed over in commit() alone. The order of the commits therefore decides
// which line of a repeated code gives the point.
class MiddleBlocks final : public BlockPipeline::Stage {
 public:
  using Reader = LineReader;

  MiddleBlocks(const MiddleListTarget& target, std::size_t blockReads, ReadObserver* check, bool decimalComma)
      : target_(target), blockReads_(blockReads), check_(check), decimalComma_(decimalComma) {
    grow(1);
  }
  void grow(std::size_t count) {
    // The blocks are held by pointer, so a growing vector moves the pointers and a block itself
    // stays where it is.
    addBlocks(blocks_.size(), count, [&] { blocks_.push_back(std::make_unique<Block>(blockReads_)); });
  }
  std::size_t size() const { return blocks_.size(); }
  ReadStatus fill(std::size_t slot, LineReader& list) {
    // Cleared before the read, so that a refilled block that is never made cannot commit its
    // earlier lines again.
    blocks_[slot]->lines.made = false;
    return blocks_[slot]->reads.fill(list);
  }
  void filled(std::size_t) {}
  std::size_t reads(std::size_t slot) const { return blocks_[slot]->reads.size(); }
  // make() does not use the first rank, so it may be set before or after the lines are made, but
  // it must be set before commit().
  void setFirstSlot(std::size_t slot, std::size_t first) { blocks_[slot]->lines.firstRank = first; }
  bool needsRoom(std::size_t) const { return false; }
  void makeRoom(std::size_t) {}

  void make(std::size_t slot) override {
    Block& block = *blocks_[slot];
    const std::size_t count = block.reads.size();
    block.lines.rows.resize(count);
    block.lines.prices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      // A fresh record for each line: the scan also fills in a name, which is dropped here, and
      // only the code and the price are used.
      ShareRecord entry{};
      scanAndTrimQuoteLine(block.reads[i], entry.code, entry.name, entry.earlierPrice, decimalComma_);
      block.lines.rows[i] = target_.series.rowOfCode(target_.lastMatch.find(entry.code).slot,
                                                     target_.firstMatch.find(entry.code).slot);
      block.lines.prices[i] = entry.earlierPrice;
    }
    // Set after the last line, so that an exception on the way leaves the block unmade and
    // commit() puts none of its lines into the series.
    block.lines.made = true;
  }
  void commit(std::size_t slot, std::size_t) override {
    const Block& block = *blocks_[slot];
    block.lines.commit(target_);
    // The check is told of the reads even when the block was not made and gave the series no
    // points.
    if (check_ == nullptr) return;
    for (std::size_t i = 0; i < block.reads.size(); ++i) check_->onRead(block.reads.characters(i));
  }

 private:
  struct Block {
    explicit Block(std::size_t capacity) : reads(capacity) {}
    ReadBlock reads;
    MiddleLines lines;
  };

  // A reference, so the caller's target must outlive the stage.
  const MiddleListTarget& target_;
  std::size_t blockReads_;
  ReadObserver* check_;
  bool decimalComma_;
  std::vector<std::unique_ptr<Block>> blocks_;
};

// The delimited stage follows the same steps, but make() also works out each record's findings,
// which commit() then passes to the check in order.
class MiddleRecords final : public BlockPipeline::Stage {
 public:
  using Reader = DelimitedReader;

  MiddleRecords(const MiddleListTarget& target, const DelimitedLayout& layout, std::size_t blockReads,
                RecordCheck* check)
      : target_(target), layout_(layout), blockReads_(blockReads), check_(check) {
    grow(1);
  }
  void grow(std::size_t count) {
    addBlocks(blocks_.size(), count, [&] { blocks_.push_back(std::make_unique<Block>(blockReads_)); });
  }
  std::size_t size() const { return blocks_.size(); }
  ReadStatus fill(std::size_t slot, DelimitedReader& list) {
    blocks_[slot]->lines.made = false;
    return blocks_[slot]->records.fill(list);
  }
  void filled(std::size_t) {}
  std::size_t reads(std::size_t slot) const { return blocks_[slot]->records.size(); }
  void setFirstSlot(std::size_t slot, std::size_t first) { blocks_[slot]->lines.firstRank = first; }
  bool needsRoom(std::size_t) const { return false; }
  void makeRoom(std::size_t) {}

  void make(std::size_t slot) override {
    Block& block = *blocks_[slot];
    const std::size_t count = block.records.size();
    block.lines.rows.resize(count);
    block.lines.prices.resize(count);
    block.findings.resize(count);
    // The room belongs to this call and not to the stage, so calls for different slots do not
    // share it. Each record reuses it in turn, so a line is used up before the next is read.
    const std::unique_ptr<char[]> texts = std::make_unique_for_overwrite<char[]>(kLineTextRoom);
    for (std::size_t i = 0; i < count; ++i) {
      const DelimitedLine line = readDelimitedLine(block.records[i], layout_, texts.get());
      block.lines.rows[i] =
          target_.series.rowOfCode(target_.lastMatch.find(line.code).slot, target_.firstMatch.find(line.code).slot);
      block.lines.prices[i] = line.price;
      // The block reports an unclosed quote as a whole, and its last record gets the finding: with
      // 5 records, the one at index 4.
      const bool unclosed = i + 1 == count && block.records.unclosedQuote();
      block.findings[i] = static_cast<std::uint8_t>(line.findings | (unclosed ? kUnclosedQuote : 0));
    }
    block.lines.made = true;
  }
  void commit(std::size_t slot, std::size_t) override {
    const Block& block = *blocks_[slot];
    block.lines.commit(target_);
    if (check_ == nullptr) return;
    const std::unique_ptr<char[]> texts = std::make_unique_for_overwrite<char[]>(kLineTextRoom);
    for (std::size_t i = 0; i < block.records.size(); ++i) {
      // A block that a read error ended is not made; its findings are
      // found here.
      const std::uint8_t findings =
          block.lines.made ? block.findings[i] : readDelimitedLine(block.records[i], layout_, texts.get()).findings;
      check_->onRecord(block.records[i], block.records.line(i), findings);
    }
  }

 private:
  struct Block {
    explicit Block(std::size_t capacity) : records(capacity) {}
    RecordBlock records;
    MiddleLines lines;
    // One entry for each record, valid only while lines.made is true.
    std::vector<std::uint8_t> findings;
  };

  const MiddleListTarget& target_;
  DelimitedLayout layout_;
  std::size_t blockReads_;
  RecordCheck* check_;
  std::vector<std::unique_ptr<Block>> blocks_;
};

}  // namespace

bool readMiddleList(LineReader& list, const MiddleListTarget& target,
                    const std::function<BlockPipeline&()>& pipeline, std::size_t blockReads, ReadObserver* check,
                    bool decimalComma) {
  MiddleBlocks blocks(target, blockReads, check, decimalComma);
  // Blocks committed before a failed read are not taken back: after false, the series may hold
  // part of the list's points.
  return readInBlocks(list, blocks, pipeline).readOk;
}

bool readMiddleList(DelimitedReader& list, const DelimitedLayout& layout, const MiddleListTarget& target,
                    const std::function<BlockPipeline&()>& pipeline, std::size_t blockReads, RecordCheck* check) {
  MiddleRecords blocks(target, layout, blockReads, check);
  // The pipeline is passed on as a function, uncalled, because calling it may be what starts the
  // workers.
  return readInBlocks(list, blocks, pipeline).readOk;
}

}  // namespace tollvane
