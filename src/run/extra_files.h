// The files that --page and --csv ask for, written beside the two reports:
// opened after them, given the rows of each block of later-list lines in
// list order, then the dropped lines and movers, then closed and announced.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "lists/code_index.h"
#include "lists/comparison_summary.h"
#include "lists/date_series.h"
#include "lists/share_table.h"
#include "lists/top_movers.h"
#include "platform/text_writer.h"
#include "reports/csv_report.h"
#include "reports/page_report.h"
#include "run/block_pipeline.h"
#include "run/options.h"

namespace tollvane {

// What the extra files get from one block of later-list rows, or of
// dropped earlier-list lines.
struct ExtraRows {
  std::optional<PageRows> page;
  std::optional<TextWriter> csv;
  ComparisonSummary summary;
  std::uint32_t dropped = 0;
};

class ExtraFiles {
 public:
  // Takes the page and the CSV that the options ask for, each with the sink
  // it is written to (sinks of files not asked for are null).
  // The dates are those of the lists, the earlier first; `series`, for more
  // than two, the points of the dates between, which must outlive this.
  void create(const Options& options, std::unique_ptr<ByteSink> pageSink, std::unique_ptr<ByteSink> csvSink,
              std::span<const std::int32_t> dates, std::size_t entryCount, const DateSeries* series = nullptr);

  // Writes what begins each file, once all of them exist.
  void writeHeads();

  // Makes `rows` ready for the rows of a block of `rowCount` lines: a memory
  // writer for each file there is.
  void prepare(ExtraRows& rows, std::size_t rowCount) const;

  // Makes what the files show of one later-list row into `rows`. Changes
  // nothing else, so any thread may call it.
  void formatRow(ExtraRows& rows, const RankingRow& row) const;

  // Writes the rows made into `rows`, which follow every row written
  // before, and empties it.
  void append(ExtraRows& rows);

  // Makes what the files show of the dropped earlier-list line in slot
  // `slot` of `table` into `rows`. Changes nothing else, so any thread may
  // call it.
  void formatDropped(ExtraRows& rows, const ShareTable& table, std::size_t slot) const;

  // Writes the dropped lines made into `rows`, which follow every row
  // written before, and empties it.
  void appendDropped(ExtraRows& rows);

  // The earlier-list lines that no later-list line matched, after the walk,
  // in slot order; made in parts on the workers of `pipeline`.
  void writeDropped(const ShareTable& table, const CodeIndex& index, std::size_t entryCount,
                    BlockPipeline& pipeline);

  // The first mover entries of each order.
  void writeMovers(const TopMovers& top);

  // Closes each file in creation order (the page, then the CSV) and prints
  // "File %s created." for it. At the first that fails prints "Error:
  // cannot write file %s" and returns false; the rest are closed without a
  // message.
  bool closeAndAnnounce(TextWriter& console);

  // The writers of the page and the CSV; null for a file not asked for.
  std::array<TextWriter*, 2> writers() {
    return {page_ ? &page_->writer() : nullptr, csv_ ? &csv_->writer() : nullptr};
  }

 private:
  std::vector<std::int32_t> dates_;
  const DateSeries* series_ = nullptr;
  const char* pagePath_ = nullptr;
  const char* csvPath_ = nullptr;
  std::optional<PageReport> page_;
  std::optional<CsvReport> csv_;
  ComparisonSummary summary_;
};

}  // namespace tollvane
