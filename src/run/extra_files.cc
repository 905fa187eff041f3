// Creating, feeding and closing the page and the CSV of a run.
#include "run/extra_files.h"

#include <algorithm>
#include <deque>
#include <new>
#include <optional>

#include "lists/dropped_lines.h"

namespace tollvane {

void ExtraFiles::create(const Options& options, std::unique_ptr<ByteSink> pageSink,
                        std::unique_ptr<ByteSink> csvSink, std::span<const std::int32_t> dates,
                        std::size_t entryCount, const DateSeries* series) {
  // Copied, because writeHeads() reads the dates after this call has returned; of the series only
  // the pointer is kept.
  dates_.assign(dates.begin(), dates.end());
  series_ = series;
  if (options.pagePath != nullptr) {
    pagePath_ = options.pagePath;
    // Takes the first and last date, so `dates` must not be empty when a page is asked for. The
    // page gets the whole list of dates only with a series, otherwise an empty one.
    page_.emplace(std::move(pageSink), dates.front(), dates.back(), entryCount,
                  series != nullptr ? dates : std::span<const std::int32_t>());
  }
  if (options.csvPath != nullptr) {
    csvPath_ = options.csvPath;
    csv_.emplace(std::move(csvSink));
  }
}

void ExtraFiles::writeHeads() {
  if (page_) page_->writeHead();
  if (csv_) csv_->writeHead(dates_);
}

// Creates only the writers that `rows` still lacks, so reused rows keep theirs and a later
// `rowCount` has no effect on them.
void ExtraFiles::prepare(ExtraRows& rows, std::size_t rowCount) const {
  if (page_ && !rows.page) rows.page.emplace(rowCount);
  if (csv_ && !rows.csv) rows.csv.emplace(CsvReport::writerOptionsFor(rowCount));
}

void ExtraFiles::formatRow(ExtraRows& rows, const RankingRow& row) const {
  if (!page_ && !csv_) return;
  // The numbers are built once here and shared by both files. A row without a change gets a
  // default PointNumber, and without a series the series row is 0.
  const ExtraRow line{row,
                      PointNumber(row.laterPriceText),
                      PointNumber(row.earlierPriceText),
                      row.change ? PointNumber(row.changeText) : PointNumber(),
                      series_,
                      series_ != nullptr ? series_->rowOfLater(row.laterRank) : 0};
  if (page_) {
    PageReport::formatRow(*rows.page, line);
    // Only the page reads the summary, so with a CSV alone it stays empty.
    rows.summary.record(row);
  }
  if (csv_) CsvReport::formatRow(*rows.csv, line);
}

void ExtraFiles::append(ExtraRows& rows) {
  // Added before the page is written, so that the row count handed to the page already includes
  // this block.
  summary_.append(rows.summary);
  // Reset for the next block in these rows, which would otherwise add this block's figures to the
  // totals again.
  rows.summary = {};
  if (page_) page_->append(*rows.page, summary_.rows());
  if (csv_) csv_->append(*rows.csv);
}

namespace {

// The dropped lines in parts of kSlots slots, each made on any worker and
// written in slot order.
class DroppedParts final : public BlockPipeline::Stage {
 public:
  static constexpr std::size_t kSlots = 16384;

  DroppedParts(ExtraFiles& files, const ShareTable& table, const CodeIndex& index, std::size_t entryCount)
      : files_(files), table_(table), index_(index), entryCount_(entryCount) {}

  // Makes room for up to `count` parts, fewer where memory runs short.
  void prepare(std::size_t count) {
    addBlocks(0, count, [&] {
      Part& part = parts_.emplace_back();
      try {
        files_.prepare(part.rows, kSlots);
      } catch (...) {
        // Takes the unprepared part out again: addBlocks() relies on a failed call having added
        // nothing, and size() must count only parts that can be used.
        parts_.pop_back();
        throw;
      }
    });
  }
  std::size_t size() const { return parts_.size(); }
  void setFirstSlot(std::size_t part, std::size_t first) { parts_[part].firstSlot = first; }

  void make(std::size_t part) override {
    const std::size_t begin = parts_[part].firstSlot;
    // Slots start at 1 and `end` is exclusive. With 40000 entries the parts begin at 1, 16385 and
    // 32769, and the last ends at 40001 instead of 49153.
    const std::size_t end = std::min(begin + kSlots, entryCount_ + 1);
    for (std::size_t slot = begin; slot < end; ++slot) {
      if (wasDropped(table_, index_, slot)) files_.formatDropped(parts_[part].rows, table_, slot);
    }
  }
  void commit(std::size_t part, std::size_t) override { files_.appendDropped(parts_[part].rows); }

 private:
  ExtraFiles& files_;
  const ShareTable& table_;
  const CodeIndex& index_;
  std::size_t entryCount_;
  struct Part {
    ExtraRows rows;
    std::size_t firstSlot = 0;
  };
  // A deque grows at its end without moving the parts already in it.
  std::deque<Part> parts_;
};

}  // namespace

// The slot number doubles as the earlier rank. `rows` must have been through prepare(), since its
// writers are used unchecked.
void ExtraFiles::formatDropped(ExtraRows& rows, const ShareTable& table, std::size_t slot) const {
  const auto earlierRank = static_cast<std::uint32_t>(slot);
  const ListText code = table.shownCode(slot);
  const ListText name = table.shownName(slot);
  const double price = table[slot].earlierPrice;
  const std::size_t seriesRow = series_ != nullptr ? series_->rowOfDropped(slot) : 0;
  if (page_) PageReport::formatDropped(rows.page->data, code, name, price, earlierRank, series_, seriesRow);
  if (csv_) CsvReport::formatDropped(*rows.csv, code, name, price, earlierRank, series_, seriesRow);
  ++rows.dropped;
}

void ExtraFiles::appendDropped(ExtraRows& rows) {
  if (page_) page_->appendDropped(rows.page->data, rows.dropped);
  if (csv_) csv_->append(*rows.csv);
  rows.dropped = 0;
}

void ExtraFiles::writeDropped(const ShareTable& table, const CodeIndex& index, std::size_t entryCount,
                              BlockPipeline& pipeline) {
  if (!page_ && !csv_) return;
  DroppedParts parts(*this, table, index, entryCount);
  parts.prepare(2 * pipeline.workers());
  // Declared after `parts`, so it is destroyed first and waits for running work that still uses
  // them. It gets parts.size() slots, as memory may have allowed fewer than asked for.
  BlockPipeline::Pass pass(pipeline, parts, parts.size());
  for (std::size_t first = 1; first <= entryCount; first += DroppedParts::kSlots) {
    const std::optional<std::size_t> part = pass.nextSlot();
    // A failure ended the pass; finish() below rethrows it.
    if (!part) break;
    // Set before handOn(), after which a worker may read it at once.
    parts.setFirstSlot(*part, first);
    pass.handOn();
  }
  pass.finish();
}

void ExtraFiles::writeMovers(const TopMovers& top) {
  if (page_) page_->writeMovers(top);
}

// The page takes the summary as it closes, so every block must have been appended by then.
bool ExtraFiles::closeAndAnnounce(TextWriter& console) {
  struct Closing {
    const char* path;
    bool ok;
  };
  // Every file is closed, also after one that failed.
  const Closing closings[] = {{pagePath_, !page_ || page_->close(summary_)}, {csvPath_, !csv_ || csv_->close()}};
  for (const Closing& closing : closings) {
    // A file not asked for has a null path and counts as closed well.
    if (closing.path == nullptr) continue;
    if (!closing.ok) {
      console.print<"Error: cannot write file %s\n">(closing.path);
      return false;
    }
    console.print<"File %s created.\n">(closing.path);
  }
  return true;
}

}  // namespace tollvane
