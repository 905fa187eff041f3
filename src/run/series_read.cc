// Reading the last and the middle lists of a series.
#include "run/series_read.h"

#include <utility>

#include "lists/code_match.h"
#include "lists/delimited_reader.h"
#include "run/earlier_list_read.h"
#include "run/list_header.h"
#include "run/middle_list_read.h"

namespace tollvane {

// Opens the lists by position, sends each through the delimited or the plain line reader as
// `readsAsDelimited` decides, and stops at the first failure. The last list fills the series'
// table and is then indexed. Each middle list adds a date and is read against matches on both the
// last and the first list, so those two indexes must be ready before it.
bool readSeries(std::span<const char* const> paths, const Options& options, DateSeries& series,
                ListFindings& findings, FileSystem& files, TextWriter& console,
                const std::function<BlockPipeline&()>& pipeline, std::size_t blockReads, std::vector<FileId>& lists) {
  // `paths` must not be empty, or the unsigned subtraction wraps. With four paths `last` is 3, and
  // the loop below reads lists 1 and 2.
  const std::size_t last = paths.size() - 1;
  // Reads list `list`: the last into the series' table, a middle one into
  // its points.
  const auto readList = [&](std::size_t list) {
    const char* path = paths[list];
    OpenedList opened = files.openList(path);
    if (!opened.source) {
      console.print<"Error: cannot open file %s\n">(path);
      return false;
    }
    // Noted once the file is open, so the id stays in `lists` even if the header or a later read
    // fails.
    lists.push_back(opened.id);
    bool readOk = false;
    std::size_t lastCount = 0;
    if (readsAsDelimited(options, path)) {
      DelimitedReader reader(std::move(opened.source));
      DelimitedLayout layout;
      if (const HeaderStatus header = readListHeader(reader, layout); header != HeaderStatus::kRead) {
        printHeaderFailure(header, path, console);
        return false;
      }
      if (list == last) {
        const EarlierListResult read = readEarlierList(reader, layout, series.lastTable(), pipeline, blockReads);
        readOk = read.readOk;
        lastCount = read.entryCount;
      } else {
        // The check gets the layout before the first record is read, since `readMiddleList` is
        // handed this same check.
        findings.recordCheck(list)->setLayout(layout);
        series.addMiddleDate();
        const CodeMatch lastMatch(series.lastIndex(), series.last());
        const CodeMatch firstMatch(series.firstIndex(), series.first());
        readOk = readMiddleList(reader, layout, {series, list - 1, lastMatch, firstMatch}, pipeline, blockReads,
                                findings.recordCheck(list));
      }
    } else {
      LineReader reader(std::move(opened.source));
      if (list == last) {
        // Its lines are scanned as the walk over it will scan them; its
        // findings come with the walk.
        const EarlierListResult read = readEarlierList(reader, series.lastTable(), pipeline, blockReads, nullptr,
                                                       options.decimalComma, LineScan::kLater);
        readOk = read.readOk;
        lastCount = read.entryCount;
      } else {
        series.addMiddleDate();
        const CodeMatch lastMatch(series.lastIndex(), series.last());
        const CodeMatch firstMatch(series.firstIndex(), series.first());
        // Path 0 is the first list, so list 1 fills middle date 0 and list 2 date 1.
        readOk = readMiddleList(reader, {series, list - 1, lastMatch, firstMatch}, pipeline, blockReads,
                                findings.check(list), options.decimalComma);
      }
    }
    if (!readOk) {
      console.print<"Error: cannot read file %s\n">(path);
      return false;
    }
    if (list == last) {
      // Runs only after a complete read, with the entry count that read returned; the middle
      // lists' `lastMatch` uses this index.
      series.indexLast(lastCount);
    } else {
      findings.middleListRead(list);
    }
    return true;
  };
  // The last list first, since each middle line looks for its code there.
  if (!readList(last)) return false;
  // Ascending order keeps `list - 1` in step with the dates that `addMiddleDate` appends. With two
  // paths nothing is read here.
  for (std::size_t list = 1; list < last; ++list) {
    if (!readList(list)) return false;
  }
  return true;
}

}  // namespace tollvane
