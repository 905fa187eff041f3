// Tests of filling a block of reads from a line reader.
#include "platform/read_block.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The reads of a block, their texts and their characters, are those that
// readLine() makes a byte at a time, wherever the reader's buffer and the
// blocks begin and end: lines read straight into the block share the fills
// with lines that take the slow path (long ones, a CR LF split by a refill,
// a Ctrl-Z at the end).
TEST(ReadBlock, HoldsTheReadsThatReadLineMakesByteByByte) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) {
    bytes += "C" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), ' ');
    if (i % 97 == 0) bytes += std::string(1, '\0') + "after a NUL";
    if (i % 211 == 0) bytes += std::string(150 + static_cast<std::size_t>(i % 7), 'L');
    if (i % 53 == 0) bytes += "lone\rCR";
    bytes += i % 5 == 0 ? "\n" : "\r\n";
  }
  bytes += "last\x1A";
  // Delivered a byte at a time, every read takes the reader's slow path,
  // which looks at each byte.
  LineReader one(std::make_unique<testing::MemorySource>(bytes, 1));
  std::vector<std::string> expected;
  std::vector<std::string> expectedCharacters;
  while (one.readLine() == ReadStatus::kLine) {
    expected.emplace_back(one.text());
    expectedCharacters.emplace_back(one.characters());
  }
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{1000}, std::size_t{65536}}) {
    for (const std::size_t capacity : {std::size_t{1}, std::size_t{3}, std::size_t{2048}}) {
      SCOPED_TRACE("chunk " + std::to_string(chunk) + ", capacity " + std::to_string(capacity));

      LineReader list(std::make_unique<testing::MemorySource>(bytes, chunk));
      ReadBlock block(capacity);
      std::vector<std::string> got;
      std::vector<std::string> gotCharacters;
      ReadStatus status = ReadStatus::kLine;
      while (status == ReadStatus::kLine) {
        status = block.fill(list);
        for (std::size_t i = 0; i < block.size(); ++i) {
          got.emplace_back(block[i]);
          gotCharacters.emplace_back(block.characters(i));
        }
      }
      EXPECT_EQ(status, ReadStatus::kEnd);
      EXPECT_EQ(got, expected);
      EXPECT_EQ(gotCharacters, expectedCharacters);
    }
  }
}

}  // namespace
}  // namespace tollvane
