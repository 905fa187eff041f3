// Tests of the zero-filled blocks: contents kept and new elements zero across
// growth, and allocation failure as std::bad_alloc with the block unchanged.
#include "platform/zero_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace tollvane {
namespace {

struct Record {
  std::uint64_t number;
  char text[24];
};

// Every element below `written` holds its index, every one above is zero.
void expectContents(const ZeroBlock<Record>& block, std::size_t written) {
  for (std::size_t i = 0; i < block.size(); ++i) {
    const Record& r = block[i];
    const std::uint64_t expected = i < written ? i : 0;
    if (r.number != expected || r.text[0] != (i < written ? 'x' : 0) || r.text[23] != 0) {
      ADD_FAILURE() << "element " << i << " of " << block.size() << ", " << written << " written";
      return;
    }
  }
}

TEST(ZeroBlock, GrowsAndPopulatesWithItsContentsKeptAndNewElementsZero) {
  // From a fraction of a page through many pages, where the block may move
  // to a new address.
  ZeroBlock<Record> block(3);
  expectContents(block, 0);
  std::size_t written = 0;
  for (std::size_t size : {std::size_t{3}, std::size_t{200}, std::size_t{70000}, std::size_t{70001}, std::size_t{300000}}) {
    SCOPED_TRACE(size);
    block.resize(size);
    ASSERT_EQ(block.size(), size);
    expectContents(block, written);
    // Having the pages backed at once changes no element.
    block.populate(0, block.size());
    expectContents(block, written);
    for (; written < size - size / 3; ++written) {
      block[written].number = written;
      block[written].text[0] = 'x';
    }
  }
  // Asking for fewer elements changes nothing.
  block.resize(10);
  EXPECT_EQ(block.size(), 300000u);
  expectContents(block, written);
}

TEST(ZeroBlock, FailsWithBadAllocAndKeepsTheBlock) {
  // Larger than any address space, and too large to count in bytes.
  constexpr std::size_t kHuge = std::size_t{1} << 60;
  EXPECT_THROW(ZeroBlock<Record>{kHuge}, std::bad_alloc);
  EXPECT_THROW(ZeroBlock<Record>{static_cast<std::size_t>(-1)}, std::bad_alloc);

  ZeroBlock<Record> block(1000);
  block[999].number = 999;
  block[999].text[0] = 'x';
  EXPECT_THROW(block.resize(kHuge / sizeof(Record)), std::bad_alloc);
  EXPECT_THROW(block.resize(static_cast<std::size_t>(-1)), std::bad_alloc);
  ASSERT_EQ(block.size(), 1000u);
  EXPECT_EQ(block[999].number, 999u);
  EXPECT_EQ(block[999].text[0], 'x');
  EXPECT_EQ(block[998].number, 0u);
}

}  // namespace
}  // namespace tollvane
