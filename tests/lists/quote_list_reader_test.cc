// Tests of reading the earlier list into the share table.
#include "lists/quote_list_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(EarlierList, ReportsAReadError) {
  ShareTable table;
  LineReader list(std::make_unique<testing::MemorySource>(quoteLine("A", "B", "1") + quoteLine("C", "D", "2"), 5, 40));
  EXPECT_FALSE(readEarlierList(list, table).readOk);
}

}  // namespace
}  // namespace tollvane
