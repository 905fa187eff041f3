// The files that --page and --csv ask for, written beside the two reports:
// opened after them, fed each later-list line during the walk and the
// dropped lines and movers after it, then closed and announced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "lists/code_index.h"
#include "lists/share_table.h"
#include "platform/text_writer.h"
#include "reports/extra_report.h"
#include "reports/point_number.h"
#include "run/options.h"

namespace tollvane {

class ExtraFiles {
 public:
  // Takes the page and the CSV that the options ask for, each with the sink
  // it is written to (sinks of files not asked for are null).
  void create(const Options& options, std::unique_ptr<ByteSink> pageSink, std::unique_ptr<ByteSink> csvSink,
              std::int32_t earlierDate, std::int32_t laterDate, std::size_t entryCount);

  // Writes what begins each file, once all of them exist.
  void writeHeads() {
    for (File& file : files_) file.report->writeHead();
  }

  // One later-list line: its row and slot 0's code.
  void writeRow(const RankingRow& row, const char* code) {
    if (files_.empty()) return;
    const ExtraRow line{row, code, pointNumber(row.laterPriceText), pointNumber(row.earlierPriceText),
                        pointNumber(row.changeText)};
    for (File& file : files_) file.report->writeRow(line);
  }

  // The earlier-list lines that no later-list line matched, after the walk:
  // slot m is dropped when the first slot with its code was never matched.
  void writeDropped(const ShareTable& table, const CodeIndex& index, std::size_t entryCount);

  // The first mover entries of each order.
  void writeMovers(const TopMovers& top) {
    for (File& file : files_) file.report->writeMovers(top);
  }

  // Closes each file in creation order and prints "File %s created." for it.
  // At the first that fails prints "Error: cannot write file %s" and returns
  // false; the rest are closed without a message.
  bool closeAndAnnounce(TextWriter& console);

 private:
  struct File {
    const char* path;
    std::unique_ptr<ExtraReport> report;
  };
  std::vector<File> files_;
};

}  // namespace tollvane
