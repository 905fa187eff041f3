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
    EXPECT_EQ(table[slot].earlierRank, 0);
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

TEST(LaterList, KeepsWhatAShortLineDoesNotReachFromThePreviousLine) {
  ShareTable table;
  LineReader list(sourceOf(quoteLine("HBH", "HARBOUR HOLDING", "12.5") + "XYZ       SHORT NAME\r\n" +
                           quoteLine("DLT", "DELTA INDEX", "") + "Q\r\n" + quoteLine("ALP\t ", "ALPHA \t", "7") +
                           "\r\n" + "ABCDEFGHIJ\r\n"));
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
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.code);
    ASSERT_EQ(readLaterLine(list, table), ReadStatus::kLine);
    EXPECT_STREQ(table.scratch().code, e.code);
    EXPECT_STREQ(table.scratch().name, e.name);
    EXPECT_EQ(table.scratch().laterPrice, e.price);
  }
  EXPECT_EQ(readLaterLine(list, table), ReadStatus::kEnd);
}

TEST(LaterList, CarriesBytesBehindAnEarlierTerminator) {
  // A long code, then a short one: the short code's read stops inside the
  // field, and the old characters behind it come back into view.
  ShareTable table;
  LineReader list(sourceOf(quoteLine("ABCDEFGHIJ", "N", "1") + "XY\r\n"));
  ASSERT_EQ(readLaterLine(list, table), ReadStatus::kLine);
  ASSERT_EQ(readLaterLine(list, table), ReadStatus::kLine);
  EXPECT_STREQ(table.scratch().code, "XY\nDEFGHIJ");
}

TEST(LaterList, FirstLineWithoutPriceHasPriceZero) {
  ShareTable table;
  LineReader list(sourceOf(quoteLine("A", "NAME", "")));
  ASSERT_EQ(readLaterLine(list, table), ReadStatus::kLine);
  EXPECT_EQ(table.scratch().laterPrice, 0);
  EXPECT_EQ(table.scratch().earlierPrice, 0);
}

TEST(LaterList, KeepsANewlineAtTheEndOfANameWithTheBlanksBeforeIt) {
  ShareTable table;
  LineReader list(sourceOf("CODE      NAME  \r\n"));
  ASSERT_EQ(readLaterLine(list, table), ReadStatus::kLine);
  EXPECT_STREQ(table.scratch().name, "NAME  \n");
}

}  // namespace
}  // namespace tollvane

namespace tollvane {
namespace {

TEST(LaterList, HintsAtTheNextCodeFromTheBytesReadAhead) {
  LineReader list(sourceOf(quoteLine("HBH", "HARBOUR HOLDING", "12.5") + quoteLine("DLT\t", "DELTA", "7") +
                               "XY\r\n" + "ABCDEFGHIJKL\r\n",
                           4096));
  ShareTable table;
  const char* hints[] = {"DLT", "XY", "ABCDEFGHIJ", ""};
  for (const char* hint : hints) {
    SCOPED_TRACE(hint);
    ASSERT_EQ(readLaterLine(list, table), ReadStatus::kLine);
    EXPECT_STREQ(nextCodeHint(list).code, hint);
  }
}

}  // namespace
}  // namespace tollvane
