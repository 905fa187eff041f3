// Tests of matching a later-list line and the figures of its ranking row.
#include "lists/ranking_row.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

namespace tollvane {
namespace {

struct Fixture {
  ShareTable table;
  std::size_t entryCount = 0;

  void addEarlier(const char* code, double price) {
    ++entryCount;
    std::strcpy(table[entryCount].code, code);
    table[entryCount].earlierPrice = price;
  }
  // The row of a later line, whose slot is then marked as the walk marks it.
  RankingRow later(std::uint32_t rank, const char* code, const char* name, double price) {
    LaterLine& line = lines.emplace_back();
    std::strcpy(line.code, code);
    std::strcpy(line.name, name);
    line.price = price;
    line.nameLength = static_cast<std::uint8_t>(std::strlen(name));
    line.nameHasNewline = std::strchr(name, '\n') != nullptr;
    CodeIndex index(entryCount);
    index.add(table);
    const RankingRow row = makeRankingRow(rank, line, index.find(line.code));
    if (row.matched()) table.markMatched(row.earlierRank);
    return row;
  }
  // Rows point into their lines.
  std::deque<LaterLine> lines;
};

TEST(RankingRow, MatchesTheFirstEqualCodeAndRecordingMarksItsSlot) {
  Fixture f;
  f.addEarlier("NSH", 3.2);
  f.addEarlier("HBH", 12.345);
  f.addEarlier("HBH", 99);
  const RankingRow row = f.later(1, "HBH", "HARBOUR HOLDING", 12.5);
  EXPECT_TRUE(row.matched());
  EXPECT_EQ(row.earlierRank, 2u);
  EXPECT_EQ(row.laterRank, 1u);
  EXPECT_EQ(row.name.text, "HARBOUR HOLDING");
  EXPECT_STREQ(row.code, "HBH");
  EXPECT_EQ(row.laterPriceText.view(), "12,50");
  EXPECT_EQ(row.earlierPriceText.view(), "12,345");
  EXPECT_EQ(row.changeText.view(), "1,26%");
  EXPECT_EQ(f.table.earlierRank(2), 2);
  EXPECT_EQ(f.table.earlierRank(3), 0);  // the duplicate never matches
  EXPECT_EQ(f.table.earlierRank(1), 0);

  // A repeated later code matches the same slot again.
  const RankingRow again = f.later(2, "HBH", "HARBOUR HOLDING", 13);
  EXPECT_EQ(again.earlierRank, 2u);
  EXPECT_EQ(again.earlierPriceText.view(), "12,345");
  EXPECT_EQ(f.table.earlierRank(2), 2);
}

TEST(RankingRow, LeavesTheTableAloneForAnUnmatchedCode) {
  Fixture f;
  f.addEarlier("NSH", 3.2);
  const RankingRow row = f.later(2, "nsh", "DELTA INDEX", 7);
  EXPECT_FALSE(row.matched());
  EXPECT_EQ(row.earlierRank, 0u);
  EXPECT_EQ(row.laterPriceText.view(), "7,00");
  EXPECT_EQ(row.changeText.view(), "-------");
  EXPECT_EQ(f.table.earlierRank(1), 0);
}

TEST(RankingRow, MatchesAnEmptyCodeToTheFirstEmptyEarlierCode) {
  Fixture f;
  f.addEarlier("A", 1);
  f.addEarlier("", 2);
  EXPECT_EQ(f.later(1, "", "NAME", 4).earlierRank, 2u);
}

}  // namespace
}  // namespace tollvane
