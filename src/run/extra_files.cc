// Creating, feeding and closing the page and the CSV of a run.
#include "run/extra_files.h"

#include <algorithm>
#include <deque>
#include <new>

#include "lists/dropped_lines.h"

namespace tollvane {

// Feeds the optional page and CSV from the same rows; each step skips a file that was not asked
// for. After create and writeHeads, a block passes through prepare, formatRow for its rows and
// append, which also adds its counts to the run's summary. Dropped lines and movers follow, and
// closing the page uses the finished summary. Formatting fills only the caller's buffers, while
// append changes the shared files and must be called in list order.
void ExtraFiles::create(const Options& options, std::unique_ptr<ByteSink> pageSink,
                        std::unique_ptr<ByteSink> csvSink, std::int32_t earlierDate, std::int32_t laterDate,
                        std::size_t entryCount) {
  if (options.pagePath != nullptr) {
    // Only the pointer is kept, so the path must stay valid until closeAndAnnounce prints it.
    pagePath_ = options.pagePath;
    page_.emplace(std::move(pageSink), earlierDate, laterDate, entryCount);
  }
  if (options.csvPath != nullptr) {
    csvPath_ = options.csvPath;
    csv_.emplace(std::move(csvSink));
  }
}

void ExtraFiles::writeHeads() {
  if (page_) page_->writeHead();
  if (csv_) csv_->writeHead();
}

void ExtraFiles::prepare(ExtraRows& rows, std::size_t rowCount) const {
  if (page_ && !rows.page) rows.page.emplace(rowCount);
  if (csv_ && !rows.csv) rows.csv.emplace(CsvReport::writerOptionsFor(rowCount));
}

void ExtraFiles::formatRow(ExtraRows& rows, const RankingRow& row) const {
  if (!page_ && !csv_) return;
  const ExtraRow line{row, PointNumber(row.laterPriceText), PointNumber(row.earlierPriceText),
                      row.change ? PointNumber(row.changeText) : PointNumber()};
  if (page_) {
    PageReport::formatRow(*rows.page, line);
    rows.summary.record(row);
  }
  if (csv_) CsvReport::formatRow(*rows.csv, line);
}

void ExtraFiles::append(ExtraRows& rows) {
  // Added before the page's append, whose row count must include this block, and then cleared, or
  // a reused block would be counted twice.
  summary_.append(rows.summary);
  rows.summary = {};
  if (page_) page_->append(*rows.page, summary_.rows());
  if (csv_) csv_->append(*rows.csv);
}

void ExtraFiles::writeDropped(const ShareTable& table, const CodeIndex& index, std::size_t entryCount,
                              WorkerPool& pool) {
  if (!page_ && !csv_) return;
  // Each worker takes a part of this many slots at a time; the parts are
  // written in slot order. A part has room for all its slots at once; where
  // memory runs short there are fewer parts than workers.
  constexpr std::size_t kSlotsPerPart = 16384;
  std::deque<ExtraRows> parts;
  try {
    while (parts.size() < pool.threads()) prepare(parts.emplace_back(), kSlotsPerPart);
  } catch (const std::bad_alloc&) {
    // The last part may lack a writer, as it joins the deque before prepare fills it, so it is
    // given up; a sole part cannot be spared.
    if (parts.size() <= 1) throw;
    parts.pop_back();
  }
  for (std::size_t first = 1; first <= entryCount; first += kSlotsPerPart * parts.size()) {
    pool.runEach(parts.size(), [&](std::size_t p) {
      const std::size_t begin = first + p * kSlotsPerPart;
      // With 20000 entries and three parts, part 0 takes slots 1 to 16384 and part 1 takes 16385
      // to 20000; part 2 would begin at 32769, beyond the end of 20001, and does nothing.
      const std::size_t end = std::min(begin + kSlotsPerPart, entryCount + 1);
      for (std::size_t slot = begin; slot < end; ++slot) {
        if (!wasDropped(table, index, slot)) continue;
        const auto earlierRank = static_cast<std::uint32_t>(slot);
        if (page_) PageReport::formatDropped(parts[p].page->data, table[slot], earlierRank);
        if (csv_) CsvReport::formatDropped(*parts[p].csv, table[slot], earlierRank);
        ++parts[p].dropped;
      }
    });
    for (ExtraRows& part : parts) {
      if (page_) page_->appendDropped(part.page->data, part.dropped);
      if (csv_) csv_->append(*part.csv);
      part.dropped = 0;
    }
  }
}

void ExtraFiles::writeMovers(const TopMovers& top) {
  if (page_) page_->writeMovers(top);
}

bool ExtraFiles::closeAndAnnounce(TextWriter& console) {
  struct Closing {
    const char* path;
    bool ok;
  };
  // Every file is closed, also after one that failed.
  const Closing closings[] = {{pagePath_, !page_ || page_->close(summary_)}, {csvPath_, !csv_ || csv_->close()}};
  // Both closes have run by now, so returning at the page's failure leaves the CSV closed, only
  // unannounced.
  for (const Closing& closing : closings) {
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
