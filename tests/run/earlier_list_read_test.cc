// Tests of reading the earlier list into the share table, in blocks on any
// number of workers.
#include "run/earlier_list_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lists/line_scan.h"
#include "support/quote_lines.h"
#include "support/streams.h"

namespace tollvane {
namespace {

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
  // Lists of exactly one block of 2048 reads, of a read more, of several
  // blocks and a read beyond, of a block and a read short of another, and
  // lines of two reads across block ends, in blocks of the usual size and
  // of a few reads: every slot as scanning each read in turn fills it, on
  // any number of workers, the table of the same size on every one, and the
  // pipeline asked for only once the first block is full.
  struct Size {
    int lines;
    bool longLines;
  };
  for (const Size size : {Size{2048, false}, Size{2049, false}, Size{3 * 2048, false}, Size{17 * 2048 + 1, false},
                          Size{2048 + 2047, false}, Size{5000, true}, Size{40000, true}}) {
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
    for (const std::size_t blockReads : {kEarlierBlockReads, std::size_t{1}, std::size_t{7}, std::size_t{512}}) {
      if (blockReads == 1 && size.lines > 5000) continue;
      std::size_t tableSize = 0;
      for (const unsigned threads : {0u, 1u, 2u, 4u}) {
        SCOPED_TRACE((threads == 0 ? std::string("without workers") : std::to_string(threads) + " workers") +
                     ", blocks of " + std::to_string(blockReads));
        BlockPipeline pipeline(std::max(threads, 1u));
        int asked = 0;
        ShareTable table;
        LineReader list(sourceOf(bytes, 4096));
        const EarlierListResult result = readEarlierList(
            list, table,
            threads == 0 ? std::function<BlockPipeline&()>() : [&]() -> BlockPipeline& {
              ++asked;
              return pipeline;
            },
            blockReads);
        ASSERT_TRUE(result.readOk);
        ASSERT_EQ(result.entryCount, expected.size() - 2);
        EXPECT_EQ(asked, threads == 0 || result.entryCount < blockReads ? 0 : 1);
        // The table doubles from its first size, so it ends at the least
        // such size that holds every slot, whatever the workers and blocks.
        if (tableSize == 0) {
          tableSize = ShareTable::kInitialSlots;
          while (tableSize <= result.entryCount) tableSize *= 2;
        }
        EXPECT_EQ(table.size(), tableSize);
        for (std::size_t slot = 1; slot < expected.size(); ++slot) {
          ASSERT_EQ(std::memcmp(&table.slotGrowing(slot), &expected[slot], sizeof(ShareRecord)), 0)
              << "slot " << slot;
        }
      }
    }
  }
  // A list of one block never asks for the pipeline.
  ShareTable table;
  LineReader list(sourceOf(quoteLine("A", "B", "1"), 4096));
  readEarlierList(list, table, []() -> BlockPipeline& { throw std::logic_error("asked for the workers"); });
}

TEST(EarlierList, ReportsAReadError) {
  // In the first block, and on the workers in the second block and in a
  // later one, each while the blocks before it are scanned.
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
      BlockPipeline pipeline(threads);
      ShareTable table;
      LineReader list(std::make_unique<testing::MemorySource>(c.bytes, 5, c.failAfter));
      EXPECT_FALSE(readEarlierList(list, table, [&]() -> BlockPipeline& { return pipeline; }).readOk);
    }
  }
}

// The check is told of every read as the reader delivers it, all its
// characters, in list order, whatever the workers and the blocks; after a read
// that fails, of those before it.
TEST(EarlierList, TellsTheCheckOfEveryReadInOrder) {
  struct Log final : ReadObserver {
    void onRead(std::string_view characters) override { reads.emplace_back(characters); }
    std::vector<std::string> reads;
  };
  std::string bytes = mixedList(9000);
  for (std::size_t at = 500; at < bytes.size(); at += 20011) bytes[at] = '\0';
  // Reads of 64 bytes of the list: a failure after 1 000 bytes falls in the
  // first block of the usual size, one after a third of the list later.
  for (const std::size_t failAfter : {std::string::npos, bytes.size() / 3, std::size_t{1000}}) {
    SCOPED_TRACE(failAfter == std::string::npos ? std::string("read to its end") : "fails after " + std::to_string(failAfter));
    Log expected;
    {
      LineReader list(std::make_unique<testing::MemorySource>(bytes, 64, failAfter));
      while (list.readLine() == ReadStatus::kLine) expected.onRead(list.characters());
    }
    for (const unsigned threads : {1u, 4u}) {
      for (const std::size_t blockReads : {std::size_t{1}, std::size_t{7}, kEarlierBlockReads}) {
        SCOPED_TRACE(std::to_string(threads) + " workers, blocks of " + std::to_string(blockReads));
        BlockPipeline pipeline(threads);
        ShareTable table;
        Log told;
        LineReader list(std::make_unique<testing::MemorySource>(bytes, 64, failAfter));
        const EarlierListResult result =
            readEarlierList(list, table, [&]() -> BlockPipeline& { return pipeline; }, blockReads, &told);
        EXPECT_EQ(result.readOk, failAfter == std::string::npos);
        EXPECT_EQ(told.reads, expected.reads);
      }
    }
  }
}

}  // namespace
}  // namespace tollvane
