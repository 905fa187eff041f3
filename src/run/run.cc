// The run of the tool from its arguments to its exit status.
#include "run/run.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>

#include "lists/code_index.h"
#include "lists/later_list_walk.h"
#include "lists/quote_list_reader.h"
#include "lists/ranking_row.h"
#include "lists/share_table.h"
#include "platform/decimal_integer.h"
#include "platform/line_reader.h"
#include "reports/html_report.h"
#include "reports/movers_table.h"
#include "reports/text_report.h"

namespace tollvane {
namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;

std::unique_ptr<LineReader> openList(FileSystem& files, const char* path) {
  std::unique_ptr<ByteSource> source = files.openList(path);
  if (!source) return nullptr;
  return std::make_unique<LineReader>(std::move(source));
}

std::unique_ptr<TextWriter> createReport(FileSystem& files, const char* path) {
  std::unique_ptr<ByteSink> sink = files.createReport(path);
  if (!sink) return nullptr;
  return std::make_unique<TextWriter>(std::move(sink));
}

// Everything after the table has been allocated. The streams it opens are
// owned by locals, so every early return closes what is open; the caller
// releases the table.
int compareLists(const char* earlierPath, const char* laterPath, std::int32_t earlierDate,
                 std::int32_t laterDate, ShareTable& table, FileSystem& files, TextWriter& console) {
  std::size_t entryCount = 0;
  {
    std::unique_ptr<LineReader> earlierList = openList(files, earlierPath);
    if (!earlierList) {
      console.print("Error: cannot open file %s\n", earlierPath);
      return kFailure;
    }
    const EarlierListResult earlier = readEarlierList(*earlierList, table);
    if (!earlier.readOk) {
      console.print("Error: cannot read file %s\n", earlierPath);
      return kFailure;
    }
    entryCount = earlier.entryCount;
  }
  // The index is dropped after the walk.
  std::optional<CodeIndex> index(std::in_place, table, entryCount);

  // The lock is held until the run ends, so that no other run truncates a
  // report this run has announced or is still writing. A directory that
  // another run holds counts as one the text report cannot be created in.
  const DirectoryLock lock = files.lockReportDirectory();
  std::unique_ptr<TextWriter> textReport;
  if (lock.state() != DirectoryLock::State::kHeldElsewhere) textReport = createReport(files, kTextReportName);
  if (!textReport) {
    console.print("Fout: cannot create file TOLLVANE.PRN\n");
    return kFailure;
  }
  std::unique_ptr<TextWriter> htmlReport = createReport(files, kHtmlReportName);
  if (!htmlReport) {
    console.print("Error: cannot create file tollvane.html\n");
    return kFailure;
  }
  writeTextHeader(*textReport, earlierDate, laterDate);
  writeHtmlHead(*htmlReport, entryCount);

  std::unique_ptr<LineReader> laterList = openList(files, laterPath);
  if (!laterList) {
    console.print("Error: cannot open file %s\n", laterPath);
    return kFailure;
  }

  std::uint32_t laterRank = 0;
  std::size_t moverCount = 0;
  {
    // The walk reads each line one step ahead, so that its match is fetched
    // from memory while the row before it is made and written.
    LaterListWalk walk(*laterList, table, *index);
    for (;;) {
      const ReadStatus status = walk.advance();
      if (status == ReadStatus::kEnd) break;
      if (status == ReadStatus::kError) {
        console.print("Error: cannot read file %s\n", laterPath);
        return kFailure;
      }
      ++laterRank;
      const RankingRow row = makeRankingRow(table, *index, laterRank);
      writeTextLine(*textReport, row);
      if (needsHeaderRow(laterRank)) writeHeaderRow(*htmlReport, earlierDate, laterDate);
      writeRankingRow(*htmlReport, row);
      if (row.matched()) recordMover(table, moverCount, laterRank, row.earlierRank);
    }
  }

  laterList.reset();
  index.reset();
  if (!textReport->close()) {
    console.print("Error: cannot write file TOLLVANE.PRN\n");
    return kFailure;
  }
  console.print("File TOLLVANE.PRN created.\n");

  writeRankingTableEnd(*htmlReport);
  writeMoversTable(*htmlReport, table, selectTopMovers(table, moverCount));
  if (!htmlReport->close()) {
    console.print("Error: cannot write file tollvane.html\n");
    return kFailure;
  }
  console.print("File tollvane.html created.\n");
  return kSuccess;
}

// The steps after the arguments have been taken apart; each may fail to get
// memory.
int checkAndCompare(const char* earlierPath, const char* laterPath, FileSystem& files, TextWriter& console) {
  const std::int32_t earlierDate = toInt32Wrapping(earlierPath);
  const std::int32_t laterDate = toInt32Wrapping(laterPath);
  if (!(earlierDate < laterDate)) {
    console.print("\nError: date %s must be a date before %s.\n", earlierPath, laterPath);
    return kFailure;
  }

  for (const char* path : {earlierPath, laterPath}) {
    if (!files.exists(path)) {
      console.print("Error: file %s not found\n", path);
      return kFailure;
    }
  }

  ShareTable table;
  return compareLists(earlierPath, laterPath, earlierDate, laterDate, table, files, console);
}

}  // namespace

int run(std::span<const char* const> arguments, FileSystem& files, TextWriter& console) {
  // The table and everything the run allocates may fail to get memory; that
  // ends the run with one message whatever step it happens in.
  try {
    if (arguments.size() != 2) {
      console.print("\nTollvane. Usage: TOLLVANE.EXE <yyyymmdd> <yyyymmdd>\n\n");
      return kFailure;
    }
    return checkAndCompare(arguments[0], arguments[1], files, console);
  } catch (const std::bad_alloc&) {
    console.print("Error: cannot allocate enough memory\n");
    return kFailure;
  }
}

}  // namespace tollvane
