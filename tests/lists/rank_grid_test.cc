// Tests of the rank picture's grid: cells of one rank while the ranks fit,
// merged by doubling beyond, and the same counts however the rows are split
// into blocks.
#include "lists/rank_grid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace tollvane {
namespace {

RankingRow rowOf(std::uint32_t earlierRank, std::uint32_t laterRank) {
  static LaterLine line{};
  std::strncpy(line.code, "C", sizeof line.code);
  line.price = 1;
  return makeRankingRow(laterRank, line, {earlierRank, 1.0});
}

TEST(RankGrid, CountsEachRowInTheCellOfItsTwoRanks) {
  RankGrid grid;
  grid.record(rowOf(3, 1));
  grid.record(rowOf(1, 2));
  grid.record(rowOf(4, 4));
  grid.record(rowOf(0, 5));  // new: not counted
  EXPECT_EQ(grid.ranksPerCell(), 1u);
  EXPECT_EQ(grid.count(2, 0), 1u);
  EXPECT_EQ(grid.count(0, 1), 1u);
  EXPECT_EQ(grid.count(3, 3), 1u);
  EXPECT_EQ(grid.rose(), 1u);
  EXPECT_EQ(grid.fell(), 1u);
  EXPECT_EQ(grid.kept(), 1u);

  // Rank 65 needs cells of two ranks: the cells so far merge in pairs.
  grid.record(rowOf(65, 64));
  EXPECT_EQ(grid.ranksPerCell(), 2u);
  EXPECT_EQ(grid.count(1, 0), 1u);  // ranks 3 and 1
  EXPECT_EQ(grid.count(0, 0), 1u);  // ranks 1 and 2
  EXPECT_EQ(grid.count(1, 1), 1u);  // ranks 4 and 4
  EXPECT_EQ(grid.count(32, 31), 1u);
}

TEST(RankGrid, FitsAnyNumberOfRanksIntoSixtyFourCells) {
  struct Case {
    std::uint32_t ranks;
    std::uint32_t ranksPerCell;
  };
  const Case cases[] = {{1, 1}, {64, 1}, {65, 2}, {128, 2}, {129, 4}, {100000, 2048}, {1000000, 16384},
                        {std::numeric_limits<std::uint32_t>::max(), 1u << 26}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ranks);
    RankGrid grid;
    grid.fitTo(c.ranks);
    EXPECT_EQ(grid.ranksPerCell(), c.ranksPerCell);
  }
  RankGrid grid;
  grid.record(rowOf(std::numeric_limits<std::uint32_t>::max(), 1));
  EXPECT_EQ(grid.count(63, 0), 1u);
}

TEST(RankGrid, AppendedBlocksGiveTheCellsOfRecordingRowByRow) {
  std::mt19937 random(35);
  for (int round = 0; round < 100; ++round) {
    const auto ranks = static_cast<std::uint32_t>(1 + random() % (round % 2 == 0 ? 100 : 5000));
    RankGrid oneByOne;
    RankGrid appended;
    RankGrid block;
    for (std::uint32_t rank = 1; rank <= ranks; ++rank) {
      const RankingRow row = rowOf(static_cast<std::uint32_t>(1 + random() % ranks), rank);
      oneByOne.record(row);
      block.record(row);
      if (random() % 30 == 0) {
        appended.append(block);
        block = {};
      }
    }
    appended.append(block);
    SCOPED_TRACE(ranks);
    ASSERT_EQ(appended.ranksPerCell(), oneByOne.ranksPerCell());
    for (std::uint32_t earlier = 0; earlier < RankGrid::kMaxCells; ++earlier) {
      for (std::uint32_t later = 0; later < RankGrid::kMaxCells; ++later) {
        ASSERT_EQ(appended.count(earlier, later), oneByOne.count(earlier, later)) << earlier << ", " << later;
      }
    }
  }
}

}  // namespace
}  // namespace tollvane
