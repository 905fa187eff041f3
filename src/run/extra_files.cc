// Creating, feeding and closing the page and the CSV of a run.
#include "run/extra_files.h"

#include "reports/csv_report.h"
#include "reports/page_report.h"

namespace tollvane {

void ExtraFiles::create(const Options& options, std::unique_ptr<ByteSink> pageSink,
                        std::unique_ptr<ByteSink> csvSink, std::int32_t earlierDate, std::int32_t laterDate,
                        std::size_t entryCount) {
  if (options.pagePath != nullptr) {
    files_.push_back(
        {options.pagePath, std::make_unique<PageReport>(std::move(pageSink), earlierDate, laterDate, entryCount)});
  }
  if (options.csvPath != nullptr) files_.push_back({options.csvPath, std::make_unique<CsvReport>(std::move(csvSink))});
}

void ExtraFiles::writeDropped(const ShareTable& table, const CodeIndex& index, std::size_t entryCount) {
  if (files_.empty()) return;
  for (std::size_t slot = 1; slot <= entryCount; ++slot) {
    const ShareRecord& entry = table[slot];
    // Only the first slot of a code is ever matched, so a matched slot is
    // the first of its code; the index is asked only about the others,
    // which saves a far-away memory read for almost every slot.
    if (table.earlierRank(slot) != 0 || table.earlierRank(index.find(entry.code)) != 0) continue;
    for (File& file : files_) file.report->writeDropped(entry, static_cast<std::uint32_t>(slot));
  }
}

bool ExtraFiles::closeAndAnnounce(TextWriter& console) {
  for (File& file : files_) {
    if (!file.report->close()) {
      console.print("Error: cannot write file %s\n", file.path);
      return false;
    }
    console.print("File %s created.\n", file.path);
  }
  return true;
}

}  // namespace tollvane
