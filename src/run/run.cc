// The run of the tool from its arguments to its exit status.
#include "run/run.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lists/code_index.h"
#include "lists/delimited_line.h"
#include "lists/delimited_reader.h"
#include "lists/share_table.h"
#include "lists/top_movers.h"
#include "platform/line_reader.h"
#include "reports/html_report.h"
#include "reports/movers_table.h"
#include "reports/text_report.h"
#include "run/block_pipeline.h"
#include "run/earlier_list_read.h"
#include "run/extra_files.h"
#include "run/later_list_walk.h"
#include "run/list_date.h"
#include "run/list_findings.h"
#include "run/list_header.h"
#include "run/series_read.h"
#include "run/options.h"
#include "run/output_files.h"

namespace tollvane {
namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;

// What --version prints. It and the help end their lines with a bare LF,
// not the CR LF of every other console line: scripts read them.
constexpr std::string_view kVersion = "tollvane " TOLLVANE_VERSION "\n";

// What --help prints.
constexpr std::string_view kHelp =
      "Usage: tollvane [OPTION]... EARLIER LATER\n"
      "  or:  tollvane --page=FILE|--csv=FILE [OPTION]... FIRST ... LAST\n"
      "Compare two dated quote lists of shares and indices: how the rank and the\n"
      "price of each entry moved. Writes the text report TOLLVANE.PRN and the HTML\n"
      "report tollvane.html.\n"
      "\n"
      "EARLIER and LATER are dates written yyyymmdd, the earlier first. Each is\n"
      "also the name of its quote list, read from the current directory (or DIR);\n"
      "the name may go on after the date (20240301.txt) and may be a path\n"
      "(quotes/20240301): the date is read from its last component. A name that\n"
      "does not begin with a digit has the first date in it, yyyymmdd or\n"
      "yyyy-mm-dd (prices-2024-03-01.csv). The reports are written to the current\n"
      "directory (or DIR), wherever the lists are.\n"
      "\n"
      "With --page or --csv, more lists may follow, a series of dates, each after\n"
      "the one before: the reports compare the first and the last, and the CSV\n"
      "has each row's rank and price on every date.\n"
      "\n"
      "A list named *.csv or *.tsv is read as a spreadsheet export: its first line\n"
      "names the columns (code, symbol, ticker or isin; name, description or\n"
      "security; price, close or last), separated by TAB, ';' or ','. Any other\n"
      "list has fixed columns: 10 of code, 20 of name, then the price.\n"
      "\n"
      "Options:\n"
      "  -C DIR, --directory=DIR  work in DIR: read the lists there and write every\n"
      "                           file there; several are entered one after another\n"
      "  --page=FILE              also write FILE, the comparison as a self-contained\n"
      "                           HTML page; - writes it to standard output\n"
      "  --csv=FILE               also write FILE, the comparison as CSV in UTF-8;\n"
      "                           - writes it to standard output\n"
      "  --no-reports             write neither TOLLVANE.PRN nor tollvane.html\n"
      "  --format=csv|fixed       read every list, whatever its name, as an export\n"
      "                           with a header (csv) or in fixed columns (fixed)\n"
      "  --decimal-comma          read the prices of fixed-column lists with a\n"
      "                           decimal comma: 1.234,50\n"
      "  --check                  also list on standard error, as FILE:LINE: text, the\n"
      "                           lines that are not read as they look (short lines,\n"
      "                           decimal commas, repeated codes, ...)\n"
      "  -h, --help               print this help and exit\n"
      "  --version                print the version and exit\n"
      "  --                       end of options: every later argument is a list\n"
      "Any other argument that begins with -- is an error.\n"
      "\n"
      "With an output on standard output, the messages go to standard error.\n"
      "\n"
      "Examples: tollvane -C quotes --page=march.html --csv=march.csv 20240301 20240315\n"
      "          tollvane --no-reports --csv=- 20240301 20240315 | grep ,dropped\n"
      "          tollvane --page=march.html prices-2024-03-01.csv prices-2024-03-15.csv\n"
      "          tollvane --csv=week.csv 20240304 20240305 20240306 20240307 20240308\n"
      "Exit status: 0 after a complete run, 1 after a failure.\n";

// Writes a line for the user on standard error, in one write, after the
// console message it adds to. A hint that gets no memory, or whose write
// fails, is dropped: it changes nothing of the run.
void hint(ByteSink& errors, std::initializer_list<std::string_view> pieces) {
  try {
    std::string line;
    for (const std::string_view piece : pieces) line += piece;
    line += '\n';
    [[maybe_unused]] const bool ignored = errors.write(line.data(), line.size());
  } catch (const std::bad_alloc&) {
  }
}

// Whether standard error writes to the file that one of `paths` names: a
// hint there would change a list.
bool errorsGoToOneOf(FileSystem& files, std::span<const char* const> paths) {
  const std::optional<FileId> error = standardStreamFiles().error;
  if (!error) return false;
  for (const char* path : paths) {
    FileId id{};
    if (files.exists(path, &id) && id == *error) return true;
  }
  return false;
}

// A list's reader, null when the list could not be opened.
std::unique_ptr<LineReader> readerOf(OpenedList& list) {
  if (!list.source) return nullptr;
  return std::make_unique<LineReader>(std::move(list.source));
}

// A count from the environment variable `name`: its decimal digits, or
// `fallback` when it is not set, empty, not a number or 0.
std::size_t countFromEnvironment(const char* name, std::size_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(text, text + std::strlen(text), count);
  if (error != std::errc() || *end != '\0' || count == 0) return fallback;
  return count;
}

// The workers of a run: TOLLVANE_THREADS of them, at most kMaxThreads, or
// by default as many as it may use CPUs. Unless TOLLVANE_THREADS asks for
// them, they are started only once the earlier list fills its first block:
// on a short list, starting threads costs more than they save.
class RunWorkers {
 public:
  RunWorkers() {
    if (const std::size_t asked = countFromEnvironment("TOLLVANE_THREADS", 0); asked != 0) start(asked);
  }
  // The pipeline, started with every worker the run may use.
  BlockPipeline& all() { return pipeline_ ? *pipeline_ : start(std::min<std::size_t>(kMaxThreads, availableCpus())); }
  // The pipeline, started with one worker unless it has been started already.
  BlockPipeline& started() { return pipeline_ ? *pipeline_ : start(1); }

 private:
  static constexpr std::size_t kMaxThreads = 4;
  BlockPipeline& start(std::size_t threads) {
    return pipeline_.emplace(static_cast<unsigned>(std::min(threads, kMaxThreads)));
  }
  std::optional<BlockPipeline> pipeline_;
};

// Everything after the table has been allocated. The streams it opens are
// owned by locals, so every early return closes what is open; the caller
// releases the table.
int compareLists(std::span<const char* const> paths, std::span<const std::int32_t> dates, const Options& options,
                 ShareTable& table, ListFindings& findings, FileSystem& files, TextWriter& console) {
  const char* earlierPath = paths.front();
  const char* laterPath = paths.back();
  const std::int32_t earlierDate = dates.front();
  const std::int32_t laterDate = dates.back();
  RunWorkers workers;
  // TOLLVANE_BLOCK_LINES sets the lines of a block of either list, for tests
  // of the block boundaries; a block is never larger than by default, so
  // that the number never changes what a run does.
  const std::size_t blockLines = countFromEnvironment("TOLLVANE_BLOCK_LINES", 0);
  const std::size_t earlierBlockReads = std::min(blockLines != 0 ? blockLines : kEarlierBlockReads, kEarlierBlockReads);
  const std::size_t walkBlockLines = std::min(blockLines != 0 ? blockLines : kWalkBlockLines, kWalkBlockLines);
  std::size_t entryCount = 0;
  FileId earlierId{};
  {
    OpenedList opened = files.openList(earlierPath);
    if (!opened.source) {
      console.print<"Error: cannot open file %s\n">(earlierPath);
      return kFailure;
    }
    earlierId = opened.id;
    const auto allWorkers = [&workers]() -> BlockPipeline& { return workers.all(); };
    EarlierListResult earlier{};
    if (readsAsDelimited(options, earlierPath)) {
      DelimitedReader list(std::move(opened.source));
      DelimitedLayout layout;
      if (const HeaderStatus header = readListHeader(list, layout); header != HeaderStatus::kRead) {
        printHeaderFailure(header, earlierPath, console);
        return kFailure;
      }
      findings.earlierRecordCheck()->setLayout(layout);
      earlier = readEarlierList(list, layout, table, allWorkers, earlierBlockReads, findings.earlierRecordCheck());
    } else {
      LineReader list(std::move(opened.source));
      earlier = readEarlierList(list, table, allWorkers, earlierBlockReads, findings.earlierCheck(),
                                options.decimalComma);
    }
    if (!earlier.readOk) {
      console.print<"Error: cannot read file %s\n">(earlierPath);
      return kFailure;
    }
    entryCount = earlier.entryCount;
  }
  // The codes are indexed in shares on the workers while one of them opens,
  // checks and empties the outputs: emptying the reports of a long list that
  // a run before left takes about as long. The index has its memory first:
  // a run without memory for it leaves the files as they were. What
  // indexing needs beyond that is little; should even that fail, the
  // outputs are emptied all the same, on any number of workers, so that the
  // files a failed run leaves do not depend on how many it had. Every output
  // is opened and locked before the later list is opened, and checked
  // against the files the run reads before any output is emptied. The locks
  // are held until the run ends, so that no other run empties a file this
  // run has announced or is still writing. The index is dropped after the
  // walk.
  BlockPipeline& pipeline = workers.started();
  std::optional<CodeIndex> index(std::in_place, entryCount);
  const std::size_t shares = std::max(1u, pipeline.workers() - 1);
  index->beginAdding(shares);
  std::vector<FileId> lists{earlierId};
  // A series reads its other lists before any output is opened: the index
  // first, which their lines are matched against.
  std::optional<DateSeries> series;
  bool indexed = false;
  if (paths.size() > 2) {
    pipeline.runEach(shares, [&](std::size_t share) { index->addShare(table, share); });
    index->finishAdding(table, findings.repeatedCodes());
    findings.earlierListRead(table);
    indexed = true;
    series.emplace(table, *index, entryCount);
    if (!readSeries(paths, options, *series, findings, files,
                    console, [&workers]() -> BlockPipeline& { return workers.all(); }, earlierBlockReads, lists)) {
      return kFailure;
    }
  }
  OutputFiles outputs;
  OpenedList laterOpened;
  // A delimited later list's reader, once its header has been read: before
  // any output is emptied, so that a list without the columns it needs
  // changes no file.
  const bool laterDelimited = readsAsDelimited(options, laterPath);
  std::unique_ptr<DelimitedReader> laterRecords;
  DelimitedLayout laterLayout;
  HeaderStatus laterHeader = HeaderStatus::kRead;
  bool outputsReady = false;
  pipeline.runEach(1 + (indexed ? 0 : shares), [&](std::size_t task) {
    if (task > 0) {
      index->addShare(table, task - 1);
      return;
    }
    if (!outputs.open(options, files)) return;
    laterOpened = files.openList(laterPath);
    if (laterOpened.source) lists.push_back(laterOpened.id);
    if (!outputs.check(lists)) return;
    if (laterDelimited && laterOpened.source) {
      laterRecords = std::make_unique<DelimitedReader>(std::move(laterOpened.source));
      laterHeader = readListHeader(*laterRecords, laterLayout);
      if (laterHeader != HeaderStatus::kRead) return;
    }
    outputsReady = outputs.startWriting(files);
  });
  if (!indexed) {
    index->finishAdding(table, findings.repeatedCodes());
    // As after one step and then the other: a run that had no memory for
    // the index says only that, and the earlier list's findings come before
    // an output's message.
    findings.earlierListRead(table);
  }
  if (laterHeader != HeaderStatus::kRead) {
    printHeaderFailure(laterHeader, laterPath, console);
    return kFailure;
  }
  if (!outputsReady) {
    outputs.printFailure(console);
    return kFailure;
  }
  // Without --no-reports, the two reports.
  std::optional<TextWriter> textReport;
  std::optional<TextWriter> htmlReport;
  if (!options.noReports) {
    textReport.emplace(outputs.takeSink(OutputKind::kTextReport));
    htmlReport.emplace(outputs.takeSink(OutputKind::kHtmlReport));
  }
  ExtraFiles extraFiles;
  extraFiles.create(options, outputs.takeSink(OutputKind::kPage), outputs.takeSink(OutputKind::kCsv), dates,
                    entryCount, series ? &*series : nullptr);
  if (textReport) {
    writeTextHeader(*textReport, earlierDate, laterDate);
    writeHtmlHead(*htmlReport, entryCount);
  }
  extraFiles.writeHeads();

  // A later list that could not be opened is reported once the reports have
  // begun, as where it is read.
  std::unique_ptr<LineReader> laterList = readerOf(laterOpened);
  if (!laterList && !laterRecords) {
    console.print<"Error: cannot open file %s\n">(laterPath);
    return kFailure;
  }
  TopMovers movers;

  {
    const WalkOutputs walkOutputs{textReport ? &*textReport : nullptr,
                                  htmlReport ? &*htmlReport : nullptr,
                                  extraFiles,
                                  earlierDate,
                                  laterDate,
                                  findings.laterCheck(),
                                  findings.laterRecordCheck()};
    if (laterRecords) findings.laterRecordCheck()->setLayout(laterLayout);
    LaterListWalk walk(table, *index, walkOutputs, pipeline, walkBlockLines, laterRecords ? &laterLayout : nullptr,
                       options.decimalComma);
    const ReadStatus walked = laterRecords ? walk.walk(*laterRecords) : walk.walk(*laterList);
    // A series read the later list once before; a list that changed since
    // cannot be read as one.
    if (walked == ReadStatus::kError || (series && walk.lines() != series->lastCount())) {
      console.print<"Error: cannot read file %s\n">(laterPath);
      return kFailure;
    }
    movers = walk.movers();
  }

  findings.laterListRead();
  laterList.reset();
  laterRecords.reset();
  extraFiles.writeDropped(table, *index, entryCount, pipeline);
  index.reset();
  if (textReport) {
    if (!textReport->close()) {
      console.print<"Error: cannot write file TOLLVANE.PRN\n">();
      return kFailure;
    }
    console.print<"File TOLLVANE.PRN created.\n">();
    writeTableEnd(*htmlReport);
    writeMoversTable(*htmlReport, table, movers);
  }
  extraFiles.writeMovers(movers);
  if (htmlReport) {
    if (!htmlReport->close()) {
      console.print<"Error: cannot write file tollvane.html\n">();
      return kFailure;
    }
    console.print<"File tollvane.html created.\n">();
  }
  return extraFiles.closeAndAnnounce(console) ? kSuccess : kFailure;
}

// The steps after the arguments have been taken apart; each may fail to get
// memory.
int checkAndCompare(std::span<const char* const> paths, const Options& options, FileSystem& files,
                    TextWriter& console, ByteSink& errors) {
  // Each date after the one before; the first pair that is not is named.
  std::vector<std::int32_t> dates;
  for (const char* path : paths) dates.push_back(listDate(path));
  for (std::size_t i = 1; i < paths.size(); ++i) {
    if (dates[i - 1] < dates[i]) continue;
    console.print<"\nError: date %s must be a date before %s.\n">(paths[i - 1], paths[i]);
    const char* const named[] = {paths[i - 1], paths[i]};
    if (errorsGoToOneOf(files, named)) return kFailure;
    for (const char* path : named) {
      if (!holdsDate(path)) hint(errors, {"tollvane: ", path, " holds no date (yyyymmdd or yyyy-mm-dd)"});
    }
    return kFailure;
  }

  std::vector<FileId> lists(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!files.exists(paths[i], &lists[i])) {
      console.print<"Error: file %s not found\n">(paths[i]);
      return kFailure;
    }
  }
  // Nothing goes to standard error when it is a list: the findings of
  // --check would be written into the list as it is read, and a hint would
  // change it.
  const std::optional<FileId> error = standardStreamFiles().error;
  const auto errorList = std::find(lists.begin(), lists.end(), error);
  const bool errorsToAList = error && errorList != lists.end();
  if (options.check && errorsToAList) {
    console.print<"Error: standard error is the list %s\n">(paths[static_cast<std::size_t>(errorList - lists.begin())]);
    return kFailure;
  }

  ShareTable table;
  const std::unique_ptr<bool[]> delimited = std::make_unique<bool[]>(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) delimited[i] = readsAsDelimited(options, paths[i]);
  ListFindings findings(options.check, errors, paths, {delimited.get(), paths.size()}, options.decimalComma);
  int status = kFailure;
  try {
    status = compareLists(paths, dates, options, table, findings, files, console);
  } catch (const std::bad_alloc&) {
    console.print<"Error: cannot allocate enough memory\n">();
  }
  // Without --check, a word that it would have something to say, after the
  // run's last message.
  if (!options.check && !errorsToAList) {
    for (std::size_t list = 0; list < paths.size(); ++list) {
      const char* path = paths[list];
      const std::size_t lines = findings.linesWithFindings(list);
      if (lines == 0) continue;
      char count[24];
      const auto end = std::to_chars(count, count + sizeof count, lines).ptr;
      const std::string_view digits(count, static_cast<std::size_t>(end - count));
      hint(errors, {"tollvane: ", path, ": ", digits, lines == 1 ? " line" : " lines",
                    " not read as they look; tollvane --check lists them"});
    }
  }
  return status;
}

// The run once its options are known, printing its messages to `console`.
int runWith(const Options& options, FileSystem& files, TextWriter& console, ByteSink& errors) {
  // The table and everything the run allocates may fail to get memory; that
  // ends the run with one message whatever step it happens in.
  try {
    switch (options.action) {
      case Options::Action::kUnknownOption:
        console.print<"Error: unknown option %s; tollvane --help lists the options\n">(options.unknownOption);
        return kFailure;
      case Options::Action::kUsage:
        console.print<"\nTollvane. Usage: TOLLVANE.EXE <yyyymmdd> <yyyymmdd>\n\n">();
        if (!errorsGoToOneOf(files, options.operands)) hint(errors, {"Try 'tollvane --help' for the options."});
        return kFailure;
      default:
        break;
    }
    // Entered before anything else touches the file system, as if the run
    // had started there.
    for (const char* directory : options.directories) {
      if (!files.enterDirectory(directory)) {
        console.print<"Error: cannot enter directory %s\n">(directory);
        return kFailure;
      }
    }
    return checkAndCompare(options.operands, options, files, console, errors);
  } catch (const std::bad_alloc&) {
    console.print<"Error: cannot allocate enough memory\n">();
    return kFailure;
  }
}

}  // namespace

int run(std::span<const char* const> arguments, FileSystem& files, TextWriter& console, ByteSink& errors) {
  try {
    const Options options = parseOptions(arguments);
    switch (options.action) {
      case Options::Action::kHelp:
        console.print<"%s">(CheckedText{kHelp});
        return kSuccess;
      case Options::Action::kVersion:
        console.print<"%s">(CheckedText{kVersion});
        return kSuccess;
      default:
        break;
    }
    // With an output on standard output, the messages go to standard error.
    if (!writesToStandardOutput(options)) return runWith(options, files, console, errors);
    TextWriter errorConsole(std::make_unique<BorrowedSink>(errors), {.flushEachWrite = true, .bufferSize = 1024});
    return runWith(options, files, errorConsole, errors);
  } catch (const std::bad_alloc&) {
    console.print<"Error: cannot allocate enough memory\n">();
    return kFailure;
  }
}

}  // namespace tollvane
