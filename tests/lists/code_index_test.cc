#include "lists/code_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tollvane {
namespace {

void setCode(ShareTable& table, std::size_t slot, const char* code) {
  std::strncpy(table[slot].code, code, kCodeWidth);
}

TEST(CodeIndex, FindsTheFirstEqualCodeExactly) {
  ShareTable table;
  const char* codes[] = {"NSH", "nsh", " NSH", "HBH", "NSH", "", "\n", "ABCDEFGHIJ", "", "HBH"};
  for (std::size_t i = 0; i < std::size(codes); ++i) setCode(table, i + 1, codes[i]);
  const CodeIndex index(table, std::size(codes));

  struct Case {
    const char* code;
    std::size_t slot;
  };
  const Case cases[] = {
      {"NSH", 1}, {"nsh", 2}, {" NSH", 3}, {"HBH", 4}, {"", 6},  {"\n", 7},
      {"ABCDEFGHIJ", 8}, {"NSH ", 0}, {"NS", 0}, {"ABCDEFGHI", 0}, {"X", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(index.find(c.code), c.slot);
  }
}

TEST(CodeIndex, MatchesNothingInAnEmptyList) {
  ShareTable table;
  const CodeIndex index(table, 0);
  EXPECT_EQ(index.find(""), 0u);
  EXPECT_EQ(index.find("A"), 0u);
}

TEST(CodeIndex, IgnoresBytesBehindTheTerminator) {
  ShareTable table;
  std::memcpy(table[1].code, "AB\0XYZ", 6);
  const CodeIndex index(table, 1);
  char probe[kCodeWidth + 1] = "AB\0QQQ";
  EXPECT_EQ(index.find(probe), 1u);
}

TEST(CodeIndex, IndexesLargeListsWithManyDuplicates) {
  ShareTable table;
  const std::size_t count = 100000;
  for (std::size_t i = 1; i <= count; ++i) {
    table.slotGrowing(i);
    setCode(table, i, std::to_string(i % 30000).c_str());
  }
  const CodeIndex index(table, count);
  for (std::size_t code : {0u, 1u, 29999u, 12345u}) {
    EXPECT_EQ(index.find(std::to_string(code).c_str()), code == 0 ? 30000u : code);
  }
  EXPECT_EQ(index.find("30000"), 0u);
}

}  // namespace
}  // namespace tollvane
