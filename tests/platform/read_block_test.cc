// Tests of filling a block of reads from a line reader.
#include "platform/read_block.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/streams.h"

namespace tollvane {
namespace {

TEST(ReadBlock, KeepsEachReadsTextUntilFullOrTheEndOrAnError) {
  // A NUL ends what a read's text holds; a line of 130 characters is two
  // reads.
  const std::string bytes = std::string("AB\0CD\r\n", 7) + std::string(130, 'L') + "\r\nE\r\n";
  LineReader list(testing::sourceOf(bytes));
  ReadBlock block(2);
  ASSERT_EQ(block.fill(list), ReadStatus::kLine);
  ASSERT_EQ(block.size(), 2u);
  EXPECT_EQ(block[0], "AB");
  EXPECT_EQ(block[1], std::string(127, 'L'));
  // Full again: that the list ends is only told by the next fill.
  ASSERT_EQ(block.fill(list), ReadStatus::kLine);
  ASSERT_EQ(block.size(), 2u);
  EXPECT_EQ(block[0], "LLL\n");
  EXPECT_EQ(block[1], "E\n");
  EXPECT_EQ(block.fill(list), ReadStatus::kEnd);
  EXPECT_EQ(block.size(), 0u);

  // The reads before a failing one stay.
  LineReader failing(std::make_unique<testing::MemorySource>("A\r\nB\r\nC", 1, 6));
  ReadBlock big(10);
  EXPECT_EQ(big.fill(failing), ReadStatus::kError);
  ASSERT_EQ(big.size(), 2u);
  EXPECT_EQ(big[1], "B\n");
}

}  // namespace
}  // namespace tollvane
