// Tests of the page's summary figures: the rows and matches counted, and the
// shares that rose, fell, gained and lost the most, recorded row by row or
// appended block by block.
#include "lists/comparison_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tollvane {
namespace {

// A later line named `name` and priced `price`, as the walk reads it.
LaterLine laterLine(const std::string& name, double price) {
  LaterLine line{};
  std::strncpy(line.code, "C", sizeof line.code);
  std::strncpy(line.name, name.c_str(), kNameWidth);
  line.nameLength = static_cast<std::uint8_t>(std::strlen(line.name));
  line.price = price;
  return line;
}

// One later-list row: read `laterRank`, matched to `slot` (0: new).
struct Row {
  std::uint32_t laterRank;
  std::size_t slot;
  double earlierPrice;
  double laterPrice;
  std::string name;
};

void record(ComparisonSummary& summary, const Row& row) {
  const LaterLine line = laterLine(row.name, row.laterPrice);
  summary.record(makeRankingRow(row.laterRank, line, {row.slot, row.earlierPrice}));
}

// Each leader's figures; NaN equals NaN.
void expectSameLeader(const SummaryLeader& got, const SummaryLeader& expected, const char* which) {
  SCOPED_TRACE(which);
  EXPECT_EQ(got.found, expected.found);
  EXPECT_STREQ(got.name, expected.name);
  EXPECT_EQ(got.earlierRank, expected.earlierRank);
  EXPECT_EQ(got.laterRank, expected.laterRank);
  EXPECT_EQ(got.places, expected.places);
  EXPECT_TRUE(got.change == expected.change || (std::isnan(got.change) && std::isnan(expected.change)))
      << got.change << " against " << expected.change;
}

void expectSameSummary(const ComparisonSummary& got, const ComparisonSummary& expected) {
  EXPECT_EQ(got.rows(), expected.rows());
  EXPECT_EQ(got.matched(), expected.matched());
  // The pictures' counts, the grid's cells in the same size.
  for (int bin = 0; bin <= ChangeDistribution::kBinsEachWay; ++bin) {
    EXPECT_EQ(got.changes().gains(bin), expected.changes().gains(bin)) << "gains " << bin;
    EXPECT_EQ(got.changes().losses(bin), expected.changes().losses(bin)) << "losses " << bin;
  }
  EXPECT_EQ(got.changes().unchanged(), expected.changes().unchanged());
  EXPECT_EQ(got.changes().uncounted(), expected.changes().uncounted());
  EXPECT_EQ(got.changes().median().kind, expected.changes().median().kind);
  EXPECT_EQ(got.changes().median().twiceHundredths, expected.changes().median().twiceHundredths);
  ASSERT_EQ(got.ranks().ranksPerCell(), expected.ranks().ranksPerCell());
  for (std::uint32_t earlier = 0; earlier < RankGrid::kMaxCells; ++earlier) {
    for (std::uint32_t later = 0; later < RankGrid::kMaxCells; ++later) {
      EXPECT_EQ(got.ranks().count(earlier, later), expected.ranks().count(earlier, later)) << earlier << ", " << later;
    }
  }
  EXPECT_EQ(got.ranks().rose(), expected.ranks().rose());
  EXPECT_EQ(got.ranks().fell(), expected.ranks().fell());
  EXPECT_EQ(got.ranks().kept(), expected.ranks().kept());
  expectSameLeader(got.rise(), expected.rise(), "rise");
  expectSameLeader(got.fall(), expected.fall(), "fall");
  expectSameLeader(got.gain(), expected.gain(), "gain");
  expectSameLeader(got.loss(), expected.loss(), "loss");
}

TEST(ComparisonSummary, TheFirstOfEqualLeadersWinsRecordedOrAppended) {
  // A and B rose 3 places and gained 100 %, C and D fell 2 places and lost
  // 50 %; a new share and an unpriced one lead nothing.
  const std::vector<Row> rows = {
      {1, 4, 1, 2, "A"}, {2, 0, 0, 9, "NEW"}, {3, 6, 1, 2, "B"}, {4, 2, 2, 1, "C"}, {5, 3, 0, 5, "UNPRICED"},
      {6, 4, 2, 1, "D"},
  };
  ComparisonSummary oneByOne;
  ComparisonSummary appended;
  for (const Row& row : rows) {
    record(oneByOne, row);
    ComparisonSummary block;
    record(block, row);
    appended.append(block);
  }
  for (const ComparisonSummary* summary : {&oneByOne, &appended}) {
    SCOPED_TRACE(summary == &oneByOne ? "recorded" : "appended");
    EXPECT_EQ(summary->rows(), 6u);
    EXPECT_EQ(summary->matched(), 5u);
    EXPECT_STREQ(summary->rise().name, "A");
    EXPECT_STREQ(summary->fall().name, "C");
    EXPECT_STREQ(summary->gain().name, "A");
    EXPECT_STREQ(summary->loss().name, "C");
    EXPECT_EQ(summary->gain().change, 100);
  }
}

TEST(ComparisonSummary, AppendedBlocksGiveTheFiguresOfRecordingRowByRow) {
  // A few ranks and prices, so that places and changes tie often; prices of
  // 0 and beyond the range of a change make rows without a change.
  const double earlierPrices[] = {0, 0.5, 1, 2, 4, -2, 1e-300};
  const double laterPrices[] = {0, 1, 2, 4, 8, -1, 1e300};
  std::mt19937 random(20240315);
  for (int round = 0; round < 400; ++round) {
    const std::size_t count = round % 10 == 9 ? 200 + random() % 300 : random() % 100;
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(count) + " rows");
    ComparisonSummary oneByOne;
    ComparisonSummary appended;
    ComparisonSummary block;
    const auto blockSize = [&] { return 1 + random() % 50; };
    std::size_t left = blockSize();
    for (std::uint32_t rank = 1; rank <= count; ++rank) {
      const std::size_t slot = random() % 5 == 0 ? 0 : 1 + (rank + random() % 7) % (count + 3);
      const Row row{rank, slot, earlierPrices[random() % std::size(earlierPrices)],
                    laterPrices[random() % std::size(laterPrices)], "R" + std::to_string(rank)};
      record(oneByOne, row);
      record(block, row);
      if (--left == 0) {
        appended.append(block);
        block = {};
        left = blockSize();
      }
    }
    appended.append(block);
    expectSameSummary(appended, oneByOne);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace tollvane
