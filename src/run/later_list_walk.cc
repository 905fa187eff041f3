// The walk over the later list in blocks on the run's pipeline.
#include "run/later_list_walk.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "lists/later_line.h"
#include "lists/ranking_row.h"
#include "platform/read_block.h"
#include "platform/text_encoding.h"
#include "reports/html_report.h"
#include "reports/text_report.h"

namespace tollvane {

// A block of later-list lines and what each output gets from them. The
// reports' buffers have room for the usual rows of a whole block (a text row
// takes 65 bytes, an HTML row about 425), so that a block has its memory
// when the walk begins, where a shortage only means fewer blocks, rather
// than when it is made.
struct LaterListWalk::Block {
  static constexpr std::size_t kTextRowBytes = 96;
  static constexpr std::size_t kHtmlRowBytes = 512;

  // Without the reports, their buffers take no room; the reads of a
  // fixed-column list and the records of a delimited one, likewise.
  Block(std::size_t lineCount, bool reports, bool delimited)
      : reads(delimited ? 1 : lineCount),
        records(delimited ? lineCount : 1),
        lines(std::make_unique_for_overwrite<LaterLine[]>(lineCount)),
        textReport(TextWriterOptions{.bufferSize = reports ? lineCount * kTextRowBytes : 1}),
        htmlReport(TextWriterOptions{.bufferSize = reports ? lineCount * kHtmlRowBytes : 1}) {}

  ReadBlock reads;
  RecordBlock records;
  // A delimited list's lines: where their whole texts lie in `texts`, and
  // their findings.
  std::vector<char> texts;
  struct FullTexts {
    std::string_view code;
    std::string_view name;
  };
  std::vector<FullTexts> fullTexts;
  std::vector<std::uint8_t> findings;
  // The line before the first read, which that read is scanned over.
  LaterLine before{};
  // The reads as scanned; each is set whole before it is read.
  std::unique_ptr<LaterLine[]> lines;
  // The read number of the first read.
  std::uint32_t firstRank = 0;
  TextWriter textReport;
  TextWriter htmlReport;
  ExtraRows extra;
  // Recorded from 1 in each block.
  TopMovers movers;
};

LaterListWalk::LaterListWalk(ShareTable& table, const CodeIndex& index, WalkOutputs outputs,
                             BlockPipeline& pipeline, std::size_t blockLines, const DelimitedLayout* layout,
                             bool decimalComma)
    : table_(table),
      match_(index, table),
      layout_(layout != nullptr ? std::optional(*layout) : std::nullopt),
      outputs_(outputs),
      pipeline_(pipeline),
      blockLines_(std::max<std::size_t>(blockLines, 1)),
      decimalComma_(decimalComma) {
  const std::array<TextWriter*, 2> extra = outputs_.extraFiles.writers();
  const std::array<TextWriter*, 4> writers = {outputs_.textReport, outputs_.htmlReport, extra[0], extra[1]};
  for (std::size_t i = 0; i < writebacks_.size(); ++i) writebacks_[i].writer = writers[i];
  // Two blocks for each worker: one being made while the other waits to be
  // written or is being filled.
  addBlocks(0, 2 * pipeline_.workers(), [&] {
    auto block = std::make_unique<Block>(blockLines_, outputs_.textReport != nullptr, layout_.has_value());
    outputs_.extraFiles.prepare(block->extra, blockLines_);
    blocks_.push_back(std::move(block));
  });
}

LaterListWalk::~LaterListWalk() = default;

ReadStatus LaterListWalk::walk(LineReader& list) {
  // The line that the reads so far leave, which the next block's first read
  // is scanned over.
  LaterLine last{};
  return walkBlocks([&](Block& block) {
    const ReadStatus status = block.reads.fill(list);
    block.before = last;
    last = laterLineAfter(block.reads, last, decimalComma_);
    return std::pair(status, block.reads.size());
  });
}

ReadStatus LaterListWalk::walk(DelimitedReader& list) {
  return walkBlocks([&](Block& block) {
    const ReadStatus status = block.records.fill(list);
    return std::pair(status, block.records.size());
  });
}

template <typename Fill>
ReadStatus LaterListWalk::walkBlocks(Fill fill) {
  // Without the HTML report, the commit has no part for it.
  BlockPipeline::Pass pass(pipeline_, *this, blocks_.size(), outputs_.htmlReport != nullptr ? 2 : 1);
  std::uint32_t rank = 0;
  ReadStatus status = ReadStatus::kLine;
  while (status == ReadStatus::kLine) {
    const std::optional<std::size_t> slot = pass.nextSlot();
    if (!slot) break;
    Block& block = *blocks_[*slot];
    const auto [filled, lines] = fill(block);
    status = filled;
    if (lines == 0) break;
    block.firstRank = rank + 1;
    rank += static_cast<std::uint32_t>(lines);
    pass.handOn();
  }
  pass.finish();
  lines_ = rank;
  return status;
}

void LaterListWalk::make(std::size_t slot) {
  Block& block = *blocks_[slot];
  if (layout_) {
    readRecords(block);
  } else {
    for (std::size_t i = 0; i < block.reads.size(); ++i) {
      block.lines[i] = i == 0 ? block.before : block.lines[i - 1];
      scanLaterLine(block.reads[i], block.lines[i], decimalComma_);
    }
  }
  makeRows(block);
}

void LaterListWalk::readRecords(Block& block) const {
  const std::size_t count = block.records.size();
  // Room for the texts of every line that are not views of its record:
  // none is longer than three times its bytes or than the room of a line,
  // and the last needs the room of a whole line to be read.
  block.texts.resize(std::min(kMaxUtf8PerSingleByte * block.records.bytes(), count * kLineTextRoom) +
                     kLineTextRoom);
  block.fullTexts.resize(count);
  block.findings.resize(count);
  char* texts = block.texts.data();
  for (std::size_t i = 0; i < count; ++i) {
    const DelimitedLine line = readDelimitedLine(block.records[i], *layout_, texts);
    LaterLine& later = block.lines[i];
    later.nameLength = static_cast<std::uint8_t>(classicFields(line, later.code, later.name));
    later.nameHasNewline = false;
    later.price = line.price;
    block.fullTexts[i] = {line.code, line.name};
    const bool unclosed = i + 1 == count && block.records.unclosedQuote();
    block.findings[i] = static_cast<std::uint8_t>(line.findings | (unclosed ? kUnclosedQuote : 0));
    texts += line.textBytes;
  }
}

void LaterListWalk::makeRows(Block& block) {
  const std::size_t size = layout_ ? block.records.size() : block.reads.size();
  const bool delimited = layout_.has_value();
  // The index is fetched a few lines ahead, so that the fetches of several
  // lines, each a cache miss in a long list, overlap.
  constexpr std::size_t kAhead = 4;
  const auto prefetch = [&](std::size_t i) {
    if (delimited) {
      match_.prefetch(block.fullTexts[i].code);
    } else {
      match_.prefetch(block.lines[i].code);
    }
  };
  for (std::size_t i = 0; i < std::min(kAhead, size); ++i) prefetch(i);
  block.movers = {};
  for (std::size_t i = 0; i < size; ++i) {
    if (i + kAhead < size) prefetch(i + kAhead);
    const LaterLine& line = block.lines[i];
    const std::uint32_t rank = block.firstRank + static_cast<std::uint32_t>(i);
    RankingRow row =
        makeRankingRow(rank, line, delimited ? match_.find(block.fullTexts[i].code) : match_.find(line.code));
    if (delimited) {
      row.delimited = true;
      row.fullCode = block.fullTexts[i].code;
      row.fullName = block.fullTexts[i].name;
    }
    if (outputs_.textReport != nullptr) {
      writeTextLine(block.textReport, row);
      if (needsHeaderRow(rank)) writeHeaderRow(block.htmlReport, outputs_.earlierDate, outputs_.laterDate);
      writeRankingRow(block.htmlReport, row);
    }
    outputs_.extraFiles.formatRow(block.extra, row);
    if (row.matched()) {
      table_.markMatched(row.earlierRank);
      block.movers.record(rank, row.earlierRank, row.name.text, row.delimited ? row.shownName() : ListText{});
    }
  }
}

void LaterListWalk::commit(std::size_t slot, std::size_t part) {
  Block& block = *blocks_[slot];
  if (part == kHtmlPart) {
    outputs_.htmlReport->append(block.htmlReport);
    requestWriteback(writebacks_[kHtmlPart]);
    return;
  }
  // The check is told of the block's reads, and the page's rows are
  // appended, first: only these may need memory. A block that fails there
  // reaches none of the files; the check has then been told of its reads up
  // to the failure. A sink's failure stays with its writer, which reports it
  // when closed.
  tellCheck(block);
  outputs_.extraFiles.append(block.extra);
  if (outputs_.textReport != nullptr) outputs_.textReport->append(block.textReport);
  movers_.append(block.movers);
  for (std::size_t i = 0; i < writebacks_.size(); ++i) {
    if (i != kHtmlPart) requestWriteback(writebacks_[i]);
  }
}

void LaterListWalk::tellCheck(const Block& block) const {
  if (layout_) {
    if (outputs_.recordCheck == nullptr) return;
    for (std::size_t i = 0; i < block.records.size(); ++i) {
      outputs_.recordCheck->onRecord(block.records[i], block.records.line(i), block.findings[i]);
    }
    return;
  }
  if (outputs_.check == nullptr) return;
  for (std::size_t i = 0; i < block.reads.size(); ++i) outputs_.check->onRead(block.reads.characters(i));
}

void LaterListWalk::requestWriteback(Writeback& writeback) {
  if (writeback.writer == nullptr) return;
  const std::size_t sent = writeback.writer->sentBytes() / kWritebackAlignment * kWritebackAlignment;
  if (sent < writeback.requested + kWritebackBytes) return;
  writeback.writer->startWriteback(writeback.requested, sent - writeback.requested);
  writeback.requested = sent;
}

}  // namespace tollvane
