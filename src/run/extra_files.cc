// Creating, feeding and closing the page and the CSV of a run.
#include "run/extra_files.h"

#include "reports/point_number.h"

namespace tollvane {

void ExtraFiles::create(const Options& options, std::unique_ptr<ByteSink> pageSink,
                        std::unique_ptr<ByteSink> csvSink, std::int32_t earlierDate, std::int32_t laterDate,
                        std::size_t entryCount) {
  if (options.pagePath != nullptr) {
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

void ExtraFiles::prepare(ExtraRows& rows) const {
  if (page_ && !rows.page) rows.page.emplace();
  if (csv_ && !rows.csv) rows.csv.emplace(CsvReport::kWriterOptions);
}

void ExtraFiles::formatRow(ExtraRows& rows, const RankingRow& row) const {
  if (!page_ && !csv_) return;
  const ExtraRow line{row, pointNumber(row.laterPriceText), pointNumber(row.earlierPriceText),
                      pointNumber(row.changeText)};
  if (page_) {
    PageReport::formatRow(*rows.page, line);
    rows.summary.record(row);
  }
  if (csv_) CsvReport::formatRow(*rows.csv, line);
}

void ExtraFiles::append(ExtraRows& rows) {
  summary_.append(rows.summary);
  rows.summary = {};
  if (page_) page_->append(*rows.page, summary_.rows());
  if (csv_) csv_->append(*rows.csv);
}

void ExtraFiles::writeDropped(const ShareTable& table, const CodeIndex& index, std::size_t entryCount) {
  if (!page_ && !csv_) return;
  for (std::size_t slot = 1; slot <= entryCount; ++slot) {
    const ShareRecord& entry = table[slot];
    // Only the first slot of a code is ever matched, so a matched slot is
    // the first of its code; the index is asked only about the others,
    // which saves a far-away memory read for almost every slot.
    if (table.earlierRank(slot) != 0 || table.earlierRank(index.find(entry.code).slot) != 0) continue;
    const auto earlierRank = static_cast<std::uint32_t>(slot);
    if (page_) page_->writeDropped(entry, earlierRank);
    if (csv_) csv_->writeDropped(entry, earlierRank);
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
  for (const Closing& closing : closings) {
    if (closing.path == nullptr) continue;
    if (!closing.ok) {
      console.print("Error: cannot write file %s\n", closing.path);
      return false;
    }
    console.print("File %s created.\n", closing.path);
  }
  return true;
}

}  // namespace tollvane
