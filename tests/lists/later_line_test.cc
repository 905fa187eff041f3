// Tests of scanning later-list reads over the line before them, of the line
// that a block of reads leaves, which the next block starts from, and of the
// later list read line by line.
#include "lists/later_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "support/later_list_reader.h"
#include "support/quote_lines.h"
#include "support/streams.h"

namespace tollvane {
namespace {

using testing::LaterListReader;
using testing::quoteLine;
using testing::sourceOf;

bool sameLine(const LaterLine& a, const LaterLine& b) {
  return std::memcmp(a.code, b.code, sizeof a.code) == 0 && std::memcmp(a.name, b.name, sizeof a.name) == 0 &&
         std::memcmp(&a.price, &b.price, sizeof a.price) == 0 && a.nameLength == b.nameLength &&
         a.nameHasNewline == b.nameHasNewline;
}

TEST(LaterLine, TellsWhetherAReadSetEveryField) {
  struct Case {
    std::string text;
    bool setEveryField;
  };
  const Case cases[] = {
      {quoteLine("HBH", "HARBOUR HOLDING", "12.5"), true},
      {quoteLine("HBH", "HARBOUR HOLDING", ""), false},  // the price stays
      {quoteLine("HBH", "HARBOUR HOLDING", "x"), false},
      {"XY\n", false},
      {std::string(30, 'A'), false},  // no room for a price
      {std::string(30, 'A') + " 7", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LaterLine line{};
    EXPECT_EQ(scanLaterLine(c.text, line), c.setEveryField);
  }
}

TEST(LaterLine, ABlockLeavesTheLineOfScanningEveryReadInTurn) {
  // Random reads of every kind that carries bytes over, in blocks of random
  // size; some blocks have no read that sets every field.
  const std::string kinds[] = {quoteLine("AAA", "ALPHA", "1.5"), quoteLine("B", "BETA NAME", ""), "XY\n", "\n",
                               "ABCDEFGHIJKLMNOP\n", quoteLine("C", "GAMMA", "7"), std::string(140, 'Z') + "\n"};
  std::mt19937 random(12345);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const std::size_t lines = 1 + random() % 40;
    for (std::size_t i = 0; i < lines; ++i) {
      // Mostly lines that carry over, so that whole blocks depend on the one
      // before.
      bytes += kinds[random() % 4 == 0 ? random() % std::size(kinds) : 1 + random() % 4];
    }
    LineReader list(sourceOf(bytes));
    LaterLine before{};
    LaterLine oneByOne{};
    ReadBlock block(1 + random() % 9);
    for (;;) {
      const ReadStatus status = block.fill(list);
      for (std::size_t i = 0; i < block.size(); ++i) scanLaterLine(block[i], oneByOne);
      before = laterLineAfter(block, before);
      ASSERT_TRUE(sameLine(before, oneByOne)) << "round " << round;
      if (status != ReadStatus::kLine) break;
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
