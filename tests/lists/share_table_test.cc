// Tests of the share table: growing keeps what the slots and their matched marks hold.
#include "lists/share_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tollvane {
namespace {

TEST(ShareTable, KeepsSlotsAndMatchedMarksWhenItGrows) {
  ShareTable table;
  // The first and last bit of a word, and slots on both sides of a word.
  const std::size_t marked[] = {1, 63, 64, 127, ShareTable::kInitialSlots - 1};
  for (std::size_t slot : marked) {
    std::strcpy(table[slot].code, "M");
    table.markMatched(slot);
  }
  table.slotGrowing(5000).earlierPrice = 2.5;
  ASSERT_GT(table.size(), 5000u);
  for (std::size_t slot = 0; slot < table.size(); ++slot) {
    const bool isMarked = std::find(std::begin(marked), std::end(marked), slot) != std::end(marked);
    ASSERT_EQ(table.earlierRank(slot), isMarked ? static_cast<std::int32_t>(slot) : 0) << slot;
    ASSERT_STREQ(table[slot].code, isMarked ? "M" : "") << slot;
  }
  EXPECT_EQ(table[5000].earlierPrice, 2.5);
  table.markMatched(5000);
  EXPECT_EQ(table.earlierRank(5000), 5000);
  // A slot beyond the table was never matched.
  EXPECT_EQ(table.earlierRank(table.size()), 0);
  EXPECT_EQ(table.earlierRank(table.size() + 100000), 0);
}

}  // namespace
}  // namespace tollvane
