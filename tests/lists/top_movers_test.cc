// Tests of the movers kept during the walk: the first twenty entries of each
// order, recorded one by one or appended block by block.
#include "lists/top_movers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace tollvane {
namespace {

// The recordings of an order's entries, first to last.
std::vector<std::size_t> recordings(std::span<const MoverEntry> entries) {
  std::vector<std::size_t> out;
  for (const MoverEntry& entry : entries) out.push_back(entry.recording);
  return out;
}

TEST(TopMovers, KeepsTheRecordingsOfTheFirstEntriesOfEachOrder) {
  // The worked example's shifts in recording order: R -2, P +1, T -2, Q +2, S +1.
  TopMovers top;
  const std::uint32_t earlierRanks[] = {3, 1, 5, 2, 4};
  const char* names[] = {"R", "P", "T", "Q", "S"};
  for (std::uint32_t laterRank = 1; laterRank <= 5; ++laterRank) {
    top.record(laterRank, earlierRanks[laterRank - 1], names[laterRank - 1]);
  }
  EXPECT_EQ(top.count(), 5u);
  EXPECT_EQ(recordings(top.abs()), (std::vector<std::size_t>{1, 3, 4, 2, 5}));
  EXPECT_EQ(recordings(top.right()), (std::vector<std::size_t>{4, 2, 5, 1, 3}));
  EXPECT_EQ(recordings(top.left()), (std::vector<std::size_t>{1, 3, 2, 5, 4}));
  EXPECT_STREQ(top.abs()[0].name, "R");
  EXPECT_EQ(top.abs()[0].shift, -2);

  // Beyond twenty entries only twenty are kept: here the last twenty of 25
  // growing shifts, largest first; every entry is counted.
  TopMovers many;
  for (std::uint32_t laterRank = 1; laterRank <= 25; ++laterRank) many.record(2 * laterRank, laterRank, "M");
  EXPECT_EQ(many.count(), 25u);
  ASSERT_EQ(many.abs().size(), kMoverRows);
  EXPECT_EQ(many.abs()[0].recording, 25u);
  EXPECT_EQ(many.abs()[kMoverRows - 1].recording, 6u);
  EXPECT_EQ(many.left()[0].recording, 1u);
  EXPECT_EQ(many.left()[kMoverRows - 1].recording, 20u);
}

// A kept entry as the tests compare it.
struct Kept {
  std::int32_t shift;
  std::size_t recording;
  std::string name;
  bool operator==(const Kept&) const = default;
};

std::vector<Kept> kept(std::span<const MoverEntry> entries) {
  std::vector<Kept> out;
  for (const MoverEntry& entry : entries) out.push_back({entry.shift, entry.recording, entry.name});
  return out;
}

std::ostream& operator<<(std::ostream& out, const Kept& entry) {
  return out << "{" << entry.shift << ", #" << entry.recording << ", " << entry.name << "}";
}

void expectSameMovers(const TopMovers& got, const TopMovers& expected) {
  EXPECT_EQ(got.count(), expected.count());
  EXPECT_EQ(kept(got.abs()), kept(expected.abs())) << "abs";
  EXPECT_EQ(kept(got.right()), kept(expected.right())) << "right";
  EXPECT_EQ(kept(got.left()), kept(expected.left())) << "left";
}

// The walk records each block's entries from 1 and appends the blocks in
// list order; that must keep exactly the entries of recording them all one
// by one: the same shifts, names and recordings in each order, ties kept in
// recording order across blocks, and the same count.
TEST(TopMovers, AppendedBlocksKeepWhatRecordingOneByOneKeeps) {
  std::mt19937 random(20240301);
  for (int round = 0; round < 600; ++round) {
    // Mostly a few distinct shifts, so that ties are everywhere; every
    // fifth round spreads them over the 32-bit range, its ends included.
    const std::size_t count = round % 10 == 9 ? 300 + random() % 300 : random() % 150;
    const bool wide = round % 5 == 4;
    const std::uint32_t spread = wide ? 1u << 30 : 1 + static_cast<std::uint32_t>(random() % 4);
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(count) + " entries");

    TopMovers oneByOne;
    TopMovers appended;
    TopMovers block;
    const auto blockSize = [&] { return 1 + random() % 50; };
    std::size_t left = blockSize();
    for (std::size_t i = 1; i <= count; ++i) {
      const auto laterRank = static_cast<std::uint32_t>(i);
      std::uint32_t earlierRank = laterRank + spread - static_cast<std::uint32_t>(random() % (2 * spread + 1));
      if (wide && random() % 16 == 0) {
        // Shifts of INT32_MIN and INT32_MAX, as 32-bit ranks can make them.
        earlierRank = laterRank - (random() % 2 ? 0x80000000u : 0x7fffffffu);
      }
      // Names of every length, now and then longer than the field.
      const std::string name = "M" + std::to_string(i) + std::string(random() % 24, 'x');
      oneByOne.record(laterRank, earlierRank, name);
      block.record(laterRank, earlierRank, name);
      if (--left == 0) {
        appended.append(block);
        block = {};
        left = blockSize();
        // A block whose lines matched nothing has no entries.
        if (random() % 8 == 0) appended.append(TopMovers{});
      }
    }
    appended.append(block);
    expectSameMovers(appended, oneByOne);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace tollvane
