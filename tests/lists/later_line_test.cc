// Tests of scanning later-list reads over the line before them, and of the
// line that a block of reads leaves, which the next block starts from.
#include "lists/later_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "support/quote_lines.h"
#include "support/streams.h"

namespace tollvane {
namespace {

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

}  // namespace
}  // namespace tollvane
