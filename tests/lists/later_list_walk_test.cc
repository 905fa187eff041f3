// Tests of the walk over the later list: what each line leaves in slot 0,
// and when the outcome of the read one line ahead is returned.
#include "lists/later_list_walk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/quote_lines.h"
#include "support/streams.h"

namespace tollvane {
namespace {

using testing::quoteLine;

// A walk over `bytes` with an empty earlier list.
class LaterWalk {
 public:
  explicit LaterWalk(std::string bytes, std::size_t chunk = 7, std::size_t failAfter = std::string::npos)
      : list_(std::make_unique<testing::MemorySource>(std::move(bytes), chunk, failAfter)),
        index_(table_, 0),
        walk_(list_, table_, index_) {}

  ReadStatus advance() { return walk_.advance(); }
  const ShareRecord& line() const { return table_.scratch(); }
  ScannedName name() const { return walk_.name(); }
  const LineReader& reader() const { return list_; }

 private:
  ShareTable table_;
  LineReader list_;
  CodeIndex index_;
  LaterListWalk walk_;
};

TEST(LaterListWalk, KeepsWhatAShortLineDoesNotReachFromThePreviousLine) {
  // Each line is scanned one step ahead of slot 0, over a copy of what
  // slot 0 holds, so this is also what the lookahead must carry over.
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
    EXPECT_EQ(walk.line().laterPrice, e.price);
    // What the scan tells about the name, which the reports rely on instead
    // of a search of their own.
    EXPECT_EQ(walk.name().length, std::strlen(e.name));
    EXPECT_EQ(walk.name().hasNewline, std::strchr(e.name, '\n') != nullptr);
  }
  EXPECT_EQ(walk.advance(), ReadStatus::kEnd);
}

TEST(LaterListWalk, CarriesBytesBehindAnEarlierTerminator) {
  // A long code, then a short one: the short code's read stops inside the
  // field, and the old characters behind it come back into view.
  LaterWalk walk(quoteLine("ABCDEFGHIJ", "N", "1") + "XY\r\n");
  ASSERT_EQ(walk.advance(), ReadStatus::kLine);
  ASSERT_EQ(walk.advance(), ReadStatus::kLine);
  EXPECT_STREQ(walk.line().code, "XY\nDEFGHIJ");
}

TEST(LaterListWalk, FirstLineWithoutPriceHasPriceZero) {
  LaterWalk walk(quoteLine("A", "NAME", ""));
  ASSERT_EQ(walk.advance(), ReadStatus::kLine);
  EXPECT_EQ(walk.line().laterPrice, 0);
  EXPECT_EQ(walk.line().earlierPrice, 0);
}

TEST(LaterListWalk, KeepsANewlineAtTheEndOfANameWithTheBlanksBeforeIt) {
  LaterWalk walk("CODE      NAME  \r\n");
  ASSERT_EQ(walk.advance(), ReadStatus::kLine);
  EXPECT_STREQ(walk.line().name, "NAME  \n");
}


TEST(LaterListWalk, SlotZeroHoldsTheCurrentLineWhileTheNextIsRead) {
  LaterWalk walk(quoteLine("AAA", "FIRST", "1") + quoteLine("BBB", "SECOND", "2"));
  ASSERT_EQ(walk.advance(), ReadStatus::kLine);
  EXPECT_EQ(std::string(walk.reader().line()).substr(0, 3), "BBB");  // read ahead
  EXPECT_STREQ(walk.line().code, "AAA");
  EXPECT_STREQ(walk.line().name, "FIRST");
  EXPECT_EQ(walk.line().laterPrice, 1);
}

TEST(LaterListWalk, LooksUpTheMatchOfTheLineInSlotZero) {
  ShareTable table;
  std::strcpy(table[1].code, "AAA");
  table[1].earlierPrice = 1.5;
  std::strcpy(table[2].code, "BBB");
  table[2].earlierPrice = 2.5;
  const CodeIndex index(table, 2);
  LineReader list(std::make_unique<testing::MemorySource>(
      quoteLine("BBB", "B", "1") + quoteLine("CCC", "C", "1") + quoteLine("AAA", "A", "1"), 7));
  LaterListWalk walk(list, table, index);
  struct Expected {
    std::size_t slot;
    double earlierPrice;
  };
  for (const Expected& e : {Expected{2, 2.5}, Expected{0, 0}, Expected{1, 1.5}}) {
    ASSERT_EQ(walk.advance(), ReadStatus::kLine);
    SCOPED_TRACE(table.scratch().code);
    EXPECT_EQ(walk.match().slot, e.slot);
    EXPECT_EQ(walk.match().earlierPrice, e.earlierPrice);
  }
  EXPECT_EQ(walk.advance(), ReadStatus::kEnd);
}

TEST(LaterListWalk, ReturnsTheEndOrAReadErrorAfterTheLineBeforeIt) {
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
    // The outcome stays, and slot 0 keeps the last line read.
    for (int repeat = 0; repeat < 2; ++repeat) {
      EXPECT_EQ(walk.advance(), c.last);
      EXPECT_STREQ(walk.line().code, c.linesBefore == 0 ? "" : codes[c.linesBefore - 1]);
    }
  }
}

}  // namespace
}  // namespace tollvane
