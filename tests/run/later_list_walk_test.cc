// The walk over the later list in blocks on several workers: whatever the
// number of workers and the lines of a block, the console and every output
// hold exactly the bytes of a run on one thread. The lists put at block
// boundaries what crosses them: a short line that keeps the bytes of the
// line before, a line read as several reads, the HTML header row every 25
// ranks, the page's first 200 rows, movers that tie across blocks, dropped
// shares and repeated codes.
#include "run/later_list_walk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/directory_file_system.h"
#include "support/quote_lines.h"
#include "support/run_in_process.h"
#include "support/run_tool.h"
#include "support/scoped_environment.h"
#include "support/streams.h"
#include "support/temp_dir.h"

namespace tollvane {
namespace {

using testing::TempDir;

const std::string kEarlierName = "20240301";
const std::string kLaterName = "20240315";
const std::vector<std::string> kArguments = {"--page=page.html", "--csv=rows.csv", kEarlierName, kLaterName};
const char* const kOutputs[] = {"TOLLVANE.PRN", "tollvane.html", "page.html", "rows.csv"};
const std::string kAllCreated =
    "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\nFile page.html created.\r\nFile rows.csv created.\r\n";

// The environment of a run on `threads` workers with blocks of `blockLines`
// lines (0: the variable is not set).
std::vector<std::string> walkEnvironment(unsigned threads, std::size_t blockLines) {
  return {"TOLLVANE_THREADS=" + std::to_string(threads),
          blockLines == 0 ? std::string("TOLLVANE_BLOCK_LINES") : "TOLLVANE_BLOCK_LINES=" + std::to_string(blockLines)};
}

std::string describe(unsigned threads, std::size_t blockLines) {
  return std::to_string(threads) + " threads, blocks of " + (blockLines == 0 ? "default" : std::to_string(blockLines)) +
         " lines";
}

// The fields of a quote line without its line end.
std::string fields(const std::string& code, const std::string& name, const std::string& price) {
  std::string line = testing::quoteLine(code, name, price);
  line.resize(line.size() - 2);
  return line;
}

std::string numbered(const char* prefix, std::size_t n) {
  std::string digits = std::to_string(n);
  return prefix + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// A mover entry as the movers table shows it.
struct Mover {
  std::int64_t shift;
  std::string name;
  bool operator==(const Mover&) const = default;
};

// A read that keeps what it did not reach from the read before it.
struct Carry {
  std::uint32_t rank;
  bool sameName;
  const char* nameStart;  // when the name is not the same: how it begins
};

// A pair of lists laid out for blocks of `blockLines` lines. The later list
// is cut into periods of whole blocks; each period starts with a feature at
// its first read (or has a line of several reads end there), then holds a
// run of entries that moved 3 places down and a run that moved 3 up, the
// new lines and dropped shares that make those shifts, and entries that did
// not move. So the ±3 shifts tie all over the list, and the top twenty of
// each order is cut inside a tie that spans several blocks.
class BoundaryLists {
 public:
  explicit BoundaryLists(std::size_t blockLines) {
    const std::size_t period = blockLines * ((18 + blockLines - 1) / blockLines);
    const std::size_t periods = std::max<std::size_t>(11, 260 / period + 2);
    for (std::size_t k = 0; k < periods; ++k) {
      const std::size_t start = k * period + 1;
      // A line of several reads may have begun in the period before.
      EXPECT_GE(nextRank(), start);
      startPeriod(k);
      for (int i = 0; i < 3; ++i) entry(3);
      for (int i = 0; i < 3; ++i) entry(-3);
      const bool longLineAhead = k + 1 == 4 || k + 1 == 5 || k + 1 == 6;
      // The period before the tenth ends with a short line too, so that
      // what the tenth's first read carries over comes from further back
      // than the last read of the block before.
      const bool shortLineAhead = k + 1 == 10;
      const std::size_t end = start + period - (longLineAhead || shortLineAhead ? 1 : 0);
      while (nextRank() < end) entry(0);
      EXPECT_EQ(nextRank(), end) << "period " << k << " overran";
      if (longLineAhead) addPaddedEntry();
      if (shortLineAhead) {
        carries.push_back({nextRank(), true, nullptr});
        addLine("Q");
      }
    }
    // The earlier list goes on with shares that no later line names, a code
    // repeated after a matched one (not dropped: its first slot matched) and
    // one repeated after a dropped one (dropped again).
    for (int i = 0; i < 3; ++i) ensureEntry(entries_ + 1);
    earlier += testing::quoteLine(numbered("E", 3), "THEN AGAIN 3", "1.5");
    earlier += testing::quoteLine(numbered("E", firstDropped_), "THEN AGAIN DROPPED", "2.5");
    dropped = 1 + static_cast<std::size_t>(std::count(matched_.begin() + 1, matched_.end(), false));
  }

  std::string earlier;
  std::string later;
  // The offset just behind each read of the later list.
  std::vector<std::size_t> readEnds;
  // Every matched read in list order.
  std::vector<Mover> movers;
  // The reads at block starts that keep bytes of the read before.
  std::vector<Carry> carries;
  std::size_t dropped = 0;

  std::uint32_t reads() const { return static_cast<std::uint32_t>(readEnds.size()); }

 private:
  std::uint32_t nextRank() const { return reads() + 1; }
  std::int64_t nextShift() const { return std::int64_t{nextRank()} - static_cast<std::int64_t>(nextEntry_); }

  void ensureEntry(std::size_t e) {
    while (entries_ < e) {
      ++entries_;
      earlier += testing::quoteLine(numbered("E", entries_), numbered("THEN ", entries_),
                                    std::to_string(entries_ % 11) + ".5");
      matched_.push_back(false);
    }
  }
  void addRead(const std::string& bytes) {
    later += bytes;
    readEnds.push_back(later.size());
  }
  void addLine(const std::string& text) { addRead(text + "\r\n"); }
  // Takes the next earlier entry as matched by the read about to be added.
  std::string takeEntry() {
    const std::size_t e = nextEntry_++;
    ensureEntry(e);
    matched_[e] = true;
    movers.push_back({std::int64_t{nextRank()} - static_cast<std::int64_t>(e), numbered("NOW ", e)});
    return fields(numbered("E", e), numbered("NOW ", e), std::to_string(e * 7 % 13) + ".25");
  }
  // Drops earlier entries or adds new lines until the next entry would move
  // `shift` places.
  void align(std::int64_t shift) {
    while (nextShift() > shift) {
      ensureEntry(nextEntry_);
      if (firstDropped_ == 0) firstDropped_ = nextEntry_;
      ++nextEntry_;
    }
    while (nextShift() < shift) {
      ++newLines_;
      addNew(numbered("N", newLines_), numbered("NEW ", newLines_));
    }
  }
  void addNew(const std::string& code, const std::string& name) { addLine(fields(code, name, "4.75")); }
  void entry(std::int64_t shift) {
    align(shift);
    addLine(takeEntry());
  }
  // The next entry's line, padded to a read of 127 characters that has no
  // line end: its line goes on in the read after it.
  void addPaddedEntry() {
    align(0);
    std::string text = takeEntry();
    text.resize(127, ' ');
    addRead(text);
  }

  void startPeriod(std::size_t k) {
    const std::uint32_t rank = nextRank();
    switch (k) {
      case 1:
      case 10:
        // Only a code, shorter than its field: the name and the price stay
        // those of the read before, the last of the block before.
        addLine("XY");
        carries.push_back({rank, true, nullptr});
        break;
      case 2:
        // A name shorter than its field and no price: the name keeps the
        // end of the name before, the price is the one before.
        align(0);
        addLine(takeEntry().substr(0, 10) + "SHORT");
        movers.back().name.clear();
        carries.push_back({rank, false, "\"SHORT\n"});
        break;
      case 3:
        // Code and name but no price.
        align(0);
        addLine(takeEntry().substr(0, 30));
        carries.push_back({rank, false, nullptr});
        break;
      case 4:
        // The rest of a long line that began in the block before.
        align(0);
        addLine(takeEntry());
        break;
      case 5:
        // The line before was 127 characters: its line end is a read of its
        // own, which takes the code's first byte and keeps everything else.
        addRead("\r\n");
        carries.push_back({rank, true, nullptr});
        break;
      case 6:
        // The middle and the end of a line of three reads.
        align(0);
        {
          std::string text = takeEntry();
          text.resize(127, ' ');
          addRead(text);
        }
        align(0);
        addLine(takeEntry());
        break;
      case 7:
      case 9: {
        // An earlier code again, long after its first match.
        const std::size_t e = k == 7 ? 2 : 3;
        movers.push_back({std::int64_t{rank} - static_cast<std::int64_t>(e), "REPEAT " + std::to_string(e)});
        addLine(fields(numbered("E", e), "REPEAT " + std::to_string(e), "9.75"));
        break;
      }
      case 8:
        // The first new code again.
        addNew(numbered("N", 1), "NEW AGAIN");
        break;
      default:
        entry(0);
        break;
    }
  }

  std::size_t entries_ = 0;
  std::size_t nextEntry_ = 1;
  std::size_t newLines_ = 0;
  std::size_t firstDropped_ = 0;
  std::vector<bool> matched_{false};  // slot 0 unused
};

// Everything a run of the binary left.
struct Outputs {
  testing::ToolResult result;
  std::vector<std::string> files;
};

Outputs runOn(const BoundaryLists& lists, const std::vector<std::string>& environment) {
  TempDir dir;
  dir.write(kEarlierName, lists.earlier);
  dir.write(kLaterName, lists.later);
  testing::ToolOptions options;
  options.environment = environment;
  Outputs outputs{testing::runTool(dir.path(), kArguments, options), {}};
  for (const char* file : kOutputs) outputs.files.push_back(dir.exists(file) ? dir.read(file) : "(missing)");
  return outputs;
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size()) {
    parts.push_back(text.substr(from, at - from));
  }
  parts.push_back(text.substr(from));
  return parts;
}

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The ranks that begin the rows of a text report, in order. A name that
// holds a newline goes on at the start of a line, which is never read as a
// rank: its row's padding keeps blanks where a rank's " (" stands.
std::vector<std::uint32_t> textReportRanks(const std::string& report) {
  std::vector<std::uint32_t> ranks;
  const std::regex rankLine("^[ 0-9]{8} \\(");
  for (const std::string& line : split(report, "\r\n")) {
    if (std::regex_search(line, rankLine)) ranks.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(0, 8))));
  }
  return ranks;
}

std::vector<std::uint32_t> ranksUpTo(std::uint32_t last) {
  std::vector<std::uint32_t> ranks(last);
  for (std::uint32_t i = 0; i < last; ++i) ranks[i] = i + 1;
  return ranks;
}

// The first twenty entries by descending `key`, equal keys in list order.
template <typename Key>
std::vector<Mover> topTwenty(std::vector<Mover> movers, Key key) {
  std::stable_sort(movers.begin(), movers.end(), [&](const Mover& a, const Mover& b) { return key(a) > key(b); });
  movers.resize(std::min<std::size_t>(movers.size(), 20));
  return movers;
}

// Checks what a run on `lists` must show whatever the walk: ranks, header
// rows, first rows, dropped shares, carried bytes and movers.
void expectListFacts(const BoundaryLists& lists, const Outputs& run) {
  const std::uint32_t reads = lists.reads();
  ASSERT_GT(reads, 200u);

  // The text report numbers its rows 1 to the number of reads.
  EXPECT_EQ(textReportRanks(run.files[0]), ranksUpTo(reads));

  // A header row before ranks 1, 26, 51 and so on.
  EXPECT_EQ(countOf(run.files[1], "<TR><TH bgcolor=\"#00a0cf\">Name</TH><TH bgcolor=\"#00a0cf\">Rank</TH>"),
            (reads + 24) / 25);

  // The page shows its first 200 rows as HTML.
  EXPECT_EQ(countOf(run.files[2], "\n<tr class="), 200u);
  EXPECT_NE(run.files[2].find("The first 200 rows in rank order."), std::string::npos);

  // The CSV: every read in rank order, then every dropped share.
  const std::vector<std::string> csv = split(run.files[3], "\r\n");
  ASSERT_EQ(csv.size(), 1 + reads + lists.dropped + 1);
  std::vector<std::vector<std::string>> rows;
  for (std::uint32_t rank = 1; rank <= reads; ++rank) {
    rows.push_back(split(csv[rank], ","));
    ASSERT_EQ(rows.back().size(), 8u) << csv[rank];
    ASSERT_EQ(rows.back()[0], std::to_string(rank));
  }
  for (std::size_t i = 1 + reads; i < csv.size() - 1; ++i) EXPECT_TRUE(csv[i].ends_with(",dropped")) << csv[i];
  for (const Carry& carry : lists.carries) {
    SCOPED_TRACE("the read at rank " + std::to_string(carry.rank));
    const std::vector<std::string>& row = rows[carry.rank - 1];
    const std::vector<std::string>& before = rows[carry.rank - 2];
    EXPECT_EQ(row[4], before[4]) << "price";
    if (carry.sameName) {
      EXPECT_EQ(row[3], before[3]) << "name";
    }
    if (carry.nameStart != nullptr) {
      EXPECT_TRUE(row[3].starts_with(carry.nameStart)) << row[3];
    }
  }

  // The movers table: three columns of twenty names and shifts.
  const std::string html = run.files[1];
  const std::string movers = html.substr(html.find("</TABLE>"));
  const std::regex row(
      "<TR><TD align=\"left\">&nbsp;([^<]*)</TD><TD align=\"right\">(-?[0-9]+)&nbsp;</TD>"
      "<TD align=\"center\"><IMG[^>]*></TD><TD align=\"left\">&nbsp;([^<]*)</TD><TD align=\"right\">(-?[0-9]+)&nbsp;"
      "</TD><TD align=\"left\">&nbsp;([^<]*)</TD><TD align=\"right\">(-?[0-9]+)&nbsp;</TD></TR>");
  std::vector<Mover> abs;
  std::vector<Mover> right;
  std::vector<Mover> left;
  for (std::sregex_iterator it(movers.begin(), movers.end(), row), end; it != end; ++it) {
    abs.push_back({std::stoll((*it)[2]), (*it)[1]});
    right.push_back({std::stoll((*it)[4]), (*it)[3]});
    left.push_back({std::stoll((*it)[6]), (*it)[5]});
  }
  std::vector<Mover> expectedAbs = topTwenty(lists.movers, [](const Mover& m) { return m.shift < 0 ? -m.shift : m.shift; });
  for (Mover& m : expectedAbs) m.shift = m.shift < 0 ? -m.shift : m.shift;
  EXPECT_EQ(abs, expectedAbs);
  EXPECT_EQ(right, topTwenty(lists.movers, [](const Mover& m) { return m.shift; }));
  EXPECT_EQ(left, topTwenty(lists.movers, [](const Mover& m) { return -m.shift; }));
}

TEST(LaterListWalk, WritesTheBytesOfOneThreadWhateverTheWorkersAndBlocks) {
  const std::size_t blockSizes[] = {1, 2, 3, 5, 7, 24, 25, 26, 199, 200, 201};
  for (std::size_t lists : blockSizes) {
    SCOPED_TRACE("lists laid out for blocks of " + std::to_string(lists) + " lines");
    const BoundaryLists layout(lists);
    const Outputs reference = runOn(layout, walkEnvironment(1, 0));
    ASSERT_EQ(reference.result.exitStatus, 0) << reference.result.standardOutput;
    ASSERT_EQ(reference.result.standardOutput, kAllCreated);
    // The lists hold short and long lines and repeated codes: standard
    // error has a hint for each list, the same on every run.
    ASSERT_NE(reference.result.standardError.find("tollvane: 20240301: "), std::string::npos);
    expectListFacts(layout, reference);
    for (const std::size_t blockLines : {lists, std::size_t{0}}) {
      for (const unsigned threads : {1u, 2u, 4u}) {
        if (threads == 1 && blockLines == 0) continue;
        SCOPED_TRACE(describe(threads, blockLines));
        const Outputs run = runOn(layout, walkEnvironment(threads, blockLines));
        EXPECT_EQ(run.result.signal, 0);
        EXPECT_EQ(run.result.exitStatus, 0);
        EXPECT_EQ(run.result.standardOutput, reference.result.standardOutput);
        EXPECT_EQ(run.result.standardError, reference.result.standardError);
        for (std::size_t i = 0; i < std::size(kOutputs); ++i) EXPECT_TRUE(run.files[i] == reference.files[i]) << kOutputs[i];
      }
    }
    if (::testing::Test::HasFailure()) return;
  }
}

// A run in this process whose later list's reads fail once `failAfter`
// bytes have been delivered, one byte a read.
Outputs runFailingAt(const BoundaryLists& lists, std::size_t failAfter, const std::vector<std::string>& environment) {
  TempDir dir;
  dir.write(kEarlierName, lists.earlier);
  dir.write(kLaterName, lists.later);
  testing::DirectoryFileSystem files(dir.path());
  int opened = 0;
  files.wrapList = [&](std::unique_ptr<ByteSource> real) -> std::unique_ptr<ByteSource> {
    if (opened++ == 0) return real;
    return std::make_unique<testing::MemorySource>(lists.later, 1, failAfter);
  };
  const testing::ScopedEnvironment walk(environment);
  const testing::RunResult result = testing::runInProcess(files, kArguments);
  Outputs outputs{{result.exitStatus, 0, result.console, result.errors}, {}};
  for (const char* file : kOutputs) outputs.files.push_back(dir.exists(file) ? dir.read(file) : "(missing)");
  return outputs;
}

TEST(LaterListWalk, ReadErrorLeavesTheRowsBeforeItWhateverTheWorkersAndBlocks) {
  constexpr std::size_t kBlockLines = 3;
  const BoundaryLists lists(kBlockLines);
  // The failure comes right behind the last read of a block, inside the
  // first read of a block, and inside a line of several reads.
  const std::size_t blockEnd = lists.readEnds[4 * kBlockLines - 1];
  // Periods of 18 lines; the line of three reads begins at the end of the
  // sixth.
  const std::size_t longLine = lists.readEnds[6 * 18 - 1];
  const std::size_t failures[] = {blockEnd, blockEnd + 5, longLine + 60, lists.readEnds[250] - 1};
  for (const std::size_t failAfter : failures) {
    SCOPED_TRACE("reads fail after " + std::to_string(failAfter) + " bytes");
    const auto complete = static_cast<std::uint32_t>(
        std::upper_bound(lists.readEnds.begin(), lists.readEnds.end(), failAfter) - lists.readEnds.begin());
    const Outputs reference = runFailingAt(lists, failAfter, walkEnvironment(1, 0));
    EXPECT_EQ(reference.result.standardOutput, "Error: cannot read file " + kLaterName + "\r\n");
    EXPECT_EQ(reference.result.exitStatus, 1);
    // Only the earlier list was read to its end: the hint names it alone.
    EXPECT_TRUE(reference.result.standardError.starts_with("tollvane: " + kEarlierName + ": "));
    EXPECT_EQ(reference.result.standardError.find(kLaterName), std::string::npos);
    // The row of every complete read, and no other.
    EXPECT_EQ(textReportRanks(reference.files[0]), ranksUpTo(complete));
    EXPECT_EQ(countOf(reference.files[1], "<TR><TH bgcolor=\"#00a0cf\">Name</TH><TH bgcolor=\"#00a0cf\">Rank</TH>"),
              (complete + 24) / 25);
    EXPECT_EQ(countOf(reference.files[3], "\r\n") - 1, complete);
    for (const std::size_t blockLines : {std::size_t{1}, kBlockLines, std::size_t{25}}) {
      for (const unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(describe(threads, blockLines));
        const Outputs run = runFailingAt(lists, failAfter, walkEnvironment(threads, blockLines));
        EXPECT_EQ(run.result.exitStatus, 1);
        EXPECT_EQ(run.result.standardOutput, reference.result.standardOutput);
        EXPECT_EQ(run.result.standardError, reference.result.standardError);
        for (std::size_t i = 0; i < std::size(kOutputs); ++i) EXPECT_TRUE(run.files[i] == reference.files[i]) << kOutputs[i];
      }
    }
  }
}

TEST(LaterListWalk, WritesTheDroppedLinesInSlotOrderWhateverTheWorkers) {
  // An earlier list long enough for the dropped lines to be made in several
  // parts on each worker, with dropped lines on both sides of every part's
  // end and a long run with none; repeated codes after a matched and after
  // a dropped first slot.
  std::string earlier;
  std::string later;
  std::size_t droppedCount = 1;  // the repeat of a dropped code
  for (int slot = 1; slot <= 70000; ++slot) {
    const std::string code = "E" + std::to_string(slot);
    earlier += testing::quoteLine(code, "NAME " + std::to_string(slot), std::to_string(slot % 97) + ".5");
    const bool dropped = slot % 16384 <= 1 || slot % 16384 == 16383 || (slot % 5 == 0 && slot < 30000);
    if (dropped) {
      ++droppedCount;
    } else {
      later += testing::quoteLine(code, "NOW", "1");
    }
  }
  earlier += testing::quoteLine("E2", "AGAIN MATCHED", "1") + testing::quoteLine("E5", "AGAIN DROPPED", "1");
  std::vector<std::string> expected;
  for (const char* threads : {"1", "2", "4"}) {
    SCOPED_TRACE(std::string(threads) + " workers");
    TempDir dir;
    dir.write(kEarlierName, earlier);
    dir.write(kLaterName, later);
    testing::ToolOptions options;
    options.environment = {std::string("TOLLVANE_THREADS=") + threads};
    ASSERT_EQ(testing::runTool(dir.path(), kArguments, options).exitStatus, 0);
    const std::vector<std::string> files = {dir.read("page.html"), dir.read("rows.csv")};
    if (expected.empty()) {
      expected = files;
      // Absolute facts of the one-worker run: the dropped lines in slot order.
      std::vector<std::string> ranks;
      for (std::size_t at = files[1].find(",dropped"); at != std::string::npos;
           at = files[1].find(",dropped", at + 1)) {
        const std::size_t line = files[1].rfind("\r\n", at) + 2;
        ranks.push_back(files[1].substr(line + 1, files[1].find(',', line + 1) - line - 1));
      }
      ASSERT_EQ(ranks.size(), droppedCount);
      EXPECT_EQ(ranks.front(), "1");
      EXPECT_EQ(ranks.back(), "70002");
      EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end(),
                                 [](const std::string& a, const std::string& b) { return std::stoul(a) < std::stoul(b); }));
      continue;
    }
    EXPECT_TRUE(files[0] == expected[0]) << "the page differs from one worker's";
    EXPECT_TRUE(files[1] == expected[1]) << "the CSV differs from one worker's";
  }
}

// Forwards to a real sink and records, under a lock since a worker makes
// them, the writebacks asked for and how many bytes had been written then.
// With `slow`, each writeback takes a while, and the recorder notes when the
// sink is closed while one is still running.
class WritebackRecorder final : public ByteSink {
 public:
  struct Request {
    std::size_t offset;
    std::size_t size;
    std::size_t writtenThen;
  };
  struct Record {
    std::mutex mutex;
    std::vector<Request> requests;
    bool closedDuringWriteback = false;
  };
  WritebackRecorder(std::unique_ptr<ByteSink> sink, Record& record, bool slow)
      : sink_(std::move(sink)), record_(record), slow_(slow) {}
  bool write(const char* data, std::size_t size) override {
    const std::lock_guard lock(record_.mutex);
    written_ += size;
    return sink_->write(data, size);
  }
  bool close() override {
    {
      const std::lock_guard lock(record_.mutex);
      if (running_ > 0) record_.closedDuringWriteback = true;
    }
    return sink_->close();
  }
  void startWriteback(std::size_t offset, std::size_t size) override {
    {
      const std::lock_guard lock(record_.mutex);
      record_.requests.push_back({offset, size, written_});
      ++running_;
    }
    if (slow_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sink_->startWriteback(offset, size);
    const std::lock_guard lock(record_.mutex);
    --running_;
  }

 private:
  std::unique_ptr<ByteSink> sink_;
  Record& record_;
  bool slow_;
  std::size_t written_ = 0;
  int running_ = 0;
};

// A run in this process with every output's sink recorded; with
// `failAfter`, the later list's reads fail once that many bytes have been
// read.
testing::RunResult runRecordingWritebacks(const testing::NumberedLists& lists, unsigned threads, bool slow,
                                          std::map<std::string, WritebackRecorder::Record>& records,
                                          std::size_t failAfter = std::string::npos, TempDir* keep = nullptr) {
  TempDir own;
  TempDir& dir = keep != nullptr ? *keep : own;
  dir.write(kEarlierName, lists.earlier);
  dir.write(kLaterName, lists.later);
  testing::DirectoryFileSystem files(dir.path());
  int opened = 0;
  files.wrapList = [&](std::unique_ptr<ByteSource> real) -> std::unique_ptr<ByteSource> {
    if (opened++ == 0 || failAfter == std::string::npos) return real;
    return std::make_unique<testing::MemorySource>(lists.later, 65536, failAfter);
  };
  files.wrapReport = [&](const std::string& path, std::unique_ptr<ByteSink> sink) -> std::unique_ptr<ByteSink> {
    return std::make_unique<WritebackRecorder>(std::move(sink), records[path], slow);
  };
  const testing::ScopedEnvironment walk(walkEnvironment(threads, 0));
  return testing::runInProcess(files, kArguments);
}

TEST(LaterListWalk, StartsTheWritebackOfWhatItHasWrittenStepByStep) {
  // About 17 MB of HTML report, four steps of writeback; the other outputs
  // stay below one step or just reach it.
  const testing::NumberedLists lists = testing::numberedLists(40000, "WRITTEN BACK", ".25");
  for (const unsigned threads : {1u, 2u, 4u}) {
    SCOPED_TRACE(std::to_string(threads) + " workers");
    TempDir dir;
    std::map<std::string, WritebackRecorder::Record> records;
    const testing::RunResult result = runRecordingWritebacks(lists, threads, false, records, std::string::npos, &dir);
    ASSERT_EQ(result.exitStatus, 0) << result.console;
    for (const char* output : kOutputs) {
      SCOPED_TRACE(output);
      // Ranges one after the other from the start, each of at least one
      // step and of bytes already written, ending on whole pages.
      std::size_t end = 0;
      for (const WritebackRecorder::Request& request : records[output].requests) {
        EXPECT_EQ(request.offset, end);
        EXPECT_GE(request.size, kWritebackBytes);
        EXPECT_LE(request.offset + request.size, request.writtenThen);
        end = request.offset + request.size;
        EXPECT_EQ(end % kWritebackAlignment, 0u) << end;
      }
      // All but the last step's bytes, what the writer still holds and the
      // rows after the walk.
      const std::size_t size = dir.read(output).size();
      EXPECT_GT(end + kWritebackBytes + 2 * 1024 * 1024, size) << "of " << size << " bytes";
    }
    EXPECT_GE(records["tollvane.html"].requests.size(), 2u);
  }
}

// Every writeback asked for has ended before the walk does, so that none
// runs on a descriptor that the run has closed, whether the walk completes
// or a read of the later list fails.
TEST(LaterListWalk, EndsOnlyOnceTheWritebacksAskedForHaveRun) {
  const testing::NumberedLists lists = testing::numberedLists(40000, "WRITTEN BACK", ".25");
  struct Case {
    unsigned threads;
    std::size_t failAfter;
  };
  // A failure after about 1 MB of the later list, 7 MB of HTML report.
  const Case cases[] = {{1, std::string::npos}, {4, std::string::npos}, {1, 1000000}, {4, 1000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.threads) + " workers, " +
                 (c.failAfter == std::string::npos ? "complete" : "reads fail"));
    std::map<std::string, WritebackRecorder::Record> records;
    const testing::RunResult result = runRecordingWritebacks(lists, c.threads, true, records, c.failAfter);
    EXPECT_EQ(result.exitStatus, c.failAfter == std::string::npos ? 0 : 1) << result.console;
    ASSERT_FALSE(records["tollvane.html"].requests.empty());
    for (const char* output : kOutputs) EXPECT_FALSE(records[output].closedDuringWriteback) << output;
  }
}

// A report that is not a regular file has nothing to write back; asking
// changes nothing for the run.
TEST(LaterListWalk, CompletesWhenAReportCannotBeWrittenBack) {
  const testing::NumberedLists lists = testing::numberedLists(20000, "NOT WRITTEN BACK", ".25");
  TempDir dir;
  dir.write(kEarlierName, lists.earlier);
  dir.write(kLaterName, lists.later);
  ASSERT_EQ(::symlink("/dev/null", (dir.path() + "/tollvane.html").c_str()), 0);
  testing::ToolOptions options;
  options.environment = walkEnvironment(4, 0);
  const testing::ToolResult result = testing::runTool(dir.path(), {kEarlierName, kLaterName}, options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\n");
}

}  // namespace
}  // namespace tollvane
