// Tests of reading the quote lists: the earlier list into the share table,
// the later list line by line over the line before.
#include "lists/quote_list_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "lists/line_scan.h"
#include "support/later_list_reader.h"
#include "support/quote_lines.h"
#include "support/streams.h"

namespace tollvane {
namespace {

using testing::LaterListReader;
using testing::quoteLine;
using testing::sourceOf;

TEST(EarlierList, GivesEveryReadASlotInFileOrder) {
  ShareTable table;
  LineReader list(sourceOf(quoteLine("NSH", "NORDIC SHIPPING", "3.2") + "\r\n" +
                           quoteLine("HBH", "HARBOUR HOLDING", "") + quoteLine(" KRV\t", "KESTREL RAIL", "45.1") +
                           quoteLine("", "EMPTY CODE", "1") + std::string(150, 'X') + "\r\n"));
  const EarlierListResult result = readEarlierList(list, table);
  ASSERT_TRUE(result.readOk);
  ASSERT_EQ(result.entryCount, 7u);

  struct Expected {
    const char* code;
    const char* name;
    double price;
  };
  const Expected expected[] = {
      {"NSH", "NORDIC SHIPPING", 3.2},
      {"\n", "", 0},                             // a blank line is an entry whose code is the newline
      {"HBH", "HARBOUR HOLDING", 0},              // no price
      {" KRV", "KESTREL RAIL", 45.1},             // leading blank kept, trailing tab removed
      {"", "EMPTY CODE", 1},                      // ten blanks
      {"XXXXXXXXXX", "XXXXXXXXXXXXXXXXXXXX", 0},  // characters 1 to 127 of a long line ...
      {"XXXXXXXXXX", "XXXXXXXXXXXXX\n", 0},       // ... and characters 128 to 150 with the line end
  };
  for (std::size_t slot = 1; slot <= 7; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_STREQ(table[slot].code, expected[slot - 1].code);
    EXPECT_EQ(table[slot].earlierPrice, expected[slot - 1].price);
    EXPECT_STREQ(table[slot].name, expected[slot - 1].name);  // trimmed, nothing kept from the line before
    EXPECT_EQ(table.earlierRank(slot), 0);
  }
  EXPECT_STREQ(table[8].code, "");
}

TEST(EarlierList, EmptyListHasNoEntries) {
  ShareTable table;
  LineReader list(sourceOf(""));
  const EarlierListResult result = readEarlierList(list, table);
  EXPECT_TRUE(result.readOk);
  EXPECT_EQ(result.entryCount, 0u);
}

TEST(EarlierList, GrowsTheTableBeyond511Entries) {
  std::string bytes;
  for (int i = 1; i <= 2000; ++i) bytes += quoteLine("C" + std::to_string(i), "N", std::to_string(i) + ".5");
  ShareTable table;
  LineReader list(sourceOf(bytes, 4096));
  const EarlierListResult result = readEarlierList(list, table);
  ASSERT_EQ(result.entryCount, 2000u);
  ASSERT_GT(table.size(), 2000u);
  EXPECT_STREQ(table[512].code, "C512");
  EXPECT_STREQ(table[2000].code, "C2000");
  EXPECT_EQ(table[2000].earlierPrice, 2000.5);
  EXPECT_STREQ(table[2001].code, "");
}

// A list of `lines` lines with short lines, lines without a price and, with
// `longLines`, now and then a long line of two reads.
std::string mixedList(int lines, bool longLines = true) {
  std::string bytes;
  for (int i = 1; i <= lines; ++i) {
    if (longLines && i % 997 == 0) {
      bytes += std::string(200, 'L') + "\r\n";
    } else if (i % 7 == 0) {
      bytes += "S" + std::to_string(i) + "\r\n";
    } else {
      bytes += quoteLine("C" + std::to_string(i), "N" + std::to_string(i), i % 5 == 0 ? "" : std::to_string(i) + ".25");
    }
  }
  return bytes;
}

TEST(EarlierList, ScansBlocksOnTheWorkersIntoTheSlotsOfOneThread) {
  // Lists of exactly the first 2048 reads, those and a read, those and one
  // or several full groups of one, two or four workers (2048 reads each), a
  // read beyond that, a group that ends one read into a block or one short
  // of a full one, and lines of two reads across block ends: every slot as
  // scanning each read in turn fills it, on any pool, and the pool is asked
  // for only once the first 2048 reads are read.
  struct Size {
    int lines;
    bool longLines;
  };
  for (const Size size :
       {Size{2048, false}, Size{2049, false}, Size{3 * 2048, false}, Size{5 * 2048, false}, Size{9 * 2048, false},
        Size{17 * 2048, false}, Size{17 * 2048 + 1, false}, Size{2048 + 512 + 1, false},
        Size{2048 + 7 * 512 - 1, false}, Size{5000, true}, Size{20000, true}, Size{40000, true}}) {
    SCOPED_TRACE(std::to_string(size.lines) + " lines");
    const std::string bytes = mixedList(size.lines, size.longLines);
    // Zero-filled records, as the table's slots start.
    std::vector<ShareRecord> expected(1, ShareRecord{});
    LineReader reads(sourceOf(bytes, 4096));
    while (reads.readLine() == ReadStatus::kLine) {
      ShareRecord& entry = expected.emplace_back(ShareRecord{});
      scanAndTrimQuoteLine(reads.text(), entry.code, entry.name, entry.earlierPrice);
    }
    expected.push_back(ShareRecord{});  // the slot behind the last stays empty
    for (const unsigned threads : {0u, 1u, 2u, 4u}) {
      SCOPED_TRACE(threads == 0 ? "without workers" : std::to_string(threads) + " workers");
      WorkerPool pool(std::max(threads, 1u));
      int asked = 0;
      ShareTable table;
      LineReader list(sourceOf(bytes, 4096));
      const EarlierListResult result =
          threads == 0 ? readEarlierList(list, table) : readEarlierList(list, table, [&]() -> WorkerPool& {
            ++asked;
            return pool;
          });
      ASSERT_TRUE(result.readOk);
      ASSERT_EQ(result.entryCount, expected.size() - 2);
      EXPECT_EQ(asked, threads == 0 || result.entryCount < 2048 ? 0 : 1);
      for (std::size_t slot = 1; slot < expected.size(); ++slot) {
        ASSERT_EQ(std::memcmp(&table.slotGrowing(slot), &expected[slot], sizeof(ShareRecord)), 0) << "slot " << slot;
      }
    }
  }
  // A list of one block never asks for the pool.
  ShareTable table;
  LineReader list(sourceOf(quoteLine("A", "B", "1"), 4096));
  readEarlierList(list, table, []() -> WorkerPool& { throw std::logic_error("asked for the workers"); });
}

TEST(EarlierList, ReportsAReadError) {
  // In the first block, and on the workers in the second group and in a
  // later one, each while the group before it is scanned.
  const std::string longList = mixedList(40000);
  struct Case {
    std::string bytes;
    std::size_t failAfter;
  };
  const Case cases[] = {{quoteLine("A", "B", "1") + quoteLine("C", "D", "2"), 40},
                        {longList, longList.size() / 8},
                        {longList, longList.size() * 7 / 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failAfter);
    for (const unsigned threads : {1u, 2u, 4u}) {
      WorkerPool pool(threads);
      ShareTable table;
      LineReader list(std::make_unique<testing::MemorySource>(c.bytes, 5, c.failAfter));
      EXPECT_FALSE(readEarlierList(list, table, [&]() -> WorkerPool& { return pool; }).readOk);
    }
  }
}

// The later list `bytes`, delivered `chunk` bytes per read of the stream.
class LaterWalk {
 public:
  explicit LaterWalk(std::string bytes, std::size_t chunk = 7, std::size_t failAfter = std::string::npos)
      : list_(std::make_unique<testing::MemorySource>(std::move(bytes), chunk, failAfter)), reader_(list_) {}

  ReadStatus advance() { return reader_.readLine(); }
  const LaterLine& line() const { return reader_.line(); }

 private:
  LineReader list_;
  LaterListReader reader_;
};

TEST(LaterList, KeepsWhatAShortLineDoesNotReachFromThePreviousLine) {
  // Each line is scanned over the one before it, so this is also what the
  // walk's blocks must carry over from block to block.
  LaterWalk walk(quoteLine("HBH", "HARBOUR HOLDING", "12.5") + "XYZ       SHORT NAME\r\n" +
                 quoteLine("DLT", "DELTA INDEX", "") + "Q\r\n" + quoteLine("ALP\t ", "ALPHA \t", "7") + "\r\n" +
                 "ABCDEFGHIJ\r\n" + "Z\r\n");
  struct Expected {
    const char* code;
    const char* name;
    double price;
  };
  const Expected expected[] = {
      {"HBH", "HARBOUR HOLDING", 12.5},
      {"XYZ", "SHORT NAME\nDING", 12.5},    // positions 12 to 15 keep DING
      {"DLT", "DELTA INDEX", 12.5},         // no price: the previous one
      {"Q\n" "T", "DELTA INDEX", 12.5},     // two characters over DLT; its T comes back
      {"ALP", "ALPHA", 7},                  // trailing tabs and blanks removed
      {"\nLP", "ALPHA", 7},                 // blank line: only the first byte is new
      {"ABCDEFGHIJ", "\nLPHA", 7},          // the line end is the name's first byte
      {"Z\nCDEFGHIJ", "\nLPHA", 7},         // the name keeps a newline of an earlier line
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.code);
    ASSERT_EQ(walk.advance(), ReadStatus::kLine);
    EXPECT_STREQ(walk.line().code, e.code);
    EXPECT_STREQ(walk.line().name, e.name);
    EXPECT_EQ(walk.line().price, e.price);
    // What the scan tells about the name, which the reports rely on instead
    // of a search of their own.
    EXPECT_EQ(walk.line().nameText().text, e.name);
    EXPECT_EQ(walk.line().nameText().hasNewline, std::strchr(e.name, '\n') != nullptr);
  }
  EXPECT_EQ(walk.advance(), ReadStatus::kEnd);
}

TEST(LaterList, CarriesBytesBehindAnEarlierTerminator) {
  // A long code, then a short one: the short code's read stops inside the
  // field, and the old characters behind it come back into view.
  LaterWalk walk(quoteLine("ABCDEFGHIJ", "N", "1") + "XY\r\n");
  ASSERT_EQ(walk.advance(), ReadStatus::kLine);
  ASSERT_EQ(walk.advance(), ReadStatus::kLine);
  EXPECT_STREQ(walk.line().code, "XY\nDEFGHIJ");
}

TEST(LaterList, FirstLineWithoutPriceHasPriceZero) {
  LaterWalk walk(quoteLine("A", "NAME", ""));
  ASSERT_EQ(walk.advance(), ReadStatus::kLine);
  EXPECT_EQ(walk.line().price, 0);
}

TEST(LaterList, KeepsANewlineAtTheEndOfANameWithTheBlanksBeforeIt) {
  LaterWalk walk("CODE      NAME  \r\n");
  ASSERT_EQ(walk.advance(), ReadStatus::kLine);
  EXPECT_STREQ(walk.line().name, "NAME  \n");
}


TEST(LaterList, ReturnsTheEndOrAReadErrorAfterTheLineBeforeIt) {
  // Three lines of 33 bytes, delivered one byte per read; the read that
  // would pass `failAfter` bytes fails.
  const std::string bytes = quoteLine("AAA", "A", "1") + quoteLine("BBB", "B", "2") + quoteLine("CCC", "C", "3");
  struct Case {
    std::size_t failAfter;
    int linesBefore;
    ReadStatus last;
  };
  const Case cases[] = {
      {0, 0, ReadStatus::kError},
      {32, 0, ReadStatus::kError},  // the LF behind the first CR cannot be read
      {33, 1, ReadStatus::kError},  // the first line is whole, the second fails at once
      {50, 1, ReadStatus::kError},
      {98, 2, ReadStatus::kError},
      {99, 3, ReadStatus::kError},  // the read behind the last line fails
      {std::string::npos, 3, ReadStatus::kEnd},
  };
  const char* codes[] = {"AAA", "BBB", "CCC"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failAfter);
    LaterWalk walk(bytes, 1, c.failAfter);
    for (int n = 0; n < c.linesBefore; ++n) {
      ASSERT_EQ(walk.advance(), ReadStatus::kLine);
      EXPECT_STREQ(walk.line().code, codes[n]);
    }
    // The outcome stays, and the last line read stays.
    for (int repeat = 0; repeat < 2; ++repeat) {
      EXPECT_EQ(walk.advance(), c.last);
      EXPECT_STREQ(walk.line().code, c.linesBefore == 0 ? "" : codes[c.linesBefore - 1]);
    }
  }
}

}  // namespace
}  // namespace tollvane
