// Tests of the code index: first-occurrence matching and how codes spread over the buckets.
#include "lists/code_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tollvane {
namespace {

void setCode(ShareTable& table, std::size_t slot, const char* code) {
  std::strncpy(table[slot].code, code, kCodeWidth);
}

// A code field holding `code`, zero-filled behind it, as the index reads one.
struct Code {
  explicit Code(const char* code) { std::strncpy(field, code, kCodeWidth); }
  explicit Code(const std::string& code) : Code(code.c_str()) {}
  CodeIndex::CodeField field = {};
};

TEST(CodeIndex, FindsTheFirstEqualCodeExactly) {
  ShareTable table;
  const char* codes[] = {"NSH", "nsh", " NSH", "HBH", "NSH", "", "\n", "ABCDEFGHIJ", "", "HBH"};
  for (std::size_t i = 0; i < std::size(codes); ++i) setCode(table, i + 1, codes[i]);
  CodeIndex index(std::size(codes));
  index.add(table);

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
    EXPECT_EQ(index.find(Code(c.code).field).slot, c.slot);
  }
}

TEST(CodeIndex, TellsWhichSlotsItLeavesOutForARepeatedCode) {
  ShareTable table;
  // Codes that differ only behind their terminator are one code.
  const char* codes[] = {"NSH", "HBH", "NSH", "", "nsh", "", "HBH", "NSH"};
  for (std::size_t i = 0; i < std::size(codes); ++i) setCode(table, i + 1, codes[i]);
  std::memcpy(table[9].code, "HBH\0XYZ", 7);
  std::vector<CodeIndex::RepeatedCode> repeats;
  CodeIndex index(9);
  index.add(table, &repeats);
  struct Repeat {
    std::size_t slot;
    std::size_t firstSlot;
  };
  const Repeat expected[] = {{3, 1}, {6, 4}, {7, 2}, {8, 1}, {9, 2}};
  ASSERT_EQ(repeats.size(), std::size(expected));
  for (std::size_t i = 0; i < repeats.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(repeats[i].slot, expected[i].slot);
    EXPECT_EQ(repeats[i].firstSlot, expected[i].firstSlot);
  }
  // What is found is the same as without the list of repeats.
  EXPECT_EQ(index.find(Code("NSH").field).slot, 1u);
  EXPECT_EQ(index.find(Code("").field).slot, 4u);
}

TEST(CodeIndex, MatchesNothingInAnEmptyList) {
  ShareTable table;
  CodeIndex index(0);
  index.add(table);
  EXPECT_EQ(index.find(Code("").field).slot, 0u);
  EXPECT_EQ(index.find(Code("A").field).slot, 0u);
}

TEST(CodeIndex, IgnoresBytesBehindTheTerminator) {
  ShareTable table;
  std::memcpy(table[1].code, "AB\0XYZ", 6);
  CodeIndex index(1);
  index.add(table);
  CodeIndex::CodeField field = "AB\0QQQ";
  EXPECT_EQ(index.find(field).slot, 1u);
}

// The code ends at its first NUL wherever that is, in either word of the key:
// a field of ten letters cut at every place, with other bytes behind the cut.
TEST(CodeIndex, CutsTheCodeAtItsFirstNulInEveryPlace) {
  ShareTable table;
  for (std::size_t length = 0; length <= kCodeWidth; ++length) {
    std::memcpy(table[length + 1].code, "ABCDEFGHIJ", kCodeWidth);
    std::memset(table[length + 1].code + length, 0, 1);
  }
  CodeIndex index(kCodeWidth + 1);
  index.add(table);
  for (std::size_t length = 0; length <= kCodeWidth; ++length) {
    SCOPED_TRACE(length);
    CodeIndex::CodeField field = {};
    std::memcpy(field, "ABCDEFGHIJ", length);
    std::memset(field + length + 1, 'Z', kCodeWidth - std::min(length + 1, kCodeWidth));
    EXPECT_EQ(index.find(field).slot, length + 1);
    if (length > 0) {
      field[length - 1] = '\0';
      EXPECT_EQ(index.find(field).slot, length);
    }
  }
}

TEST(CodeIndex, IndexesLargeListsWithManyDuplicates) {
  ShareTable table;
  const std::size_t count = 100000;
  for (std::size_t i = 1; i <= count; ++i) {
    table.slotGrowing(i);
    setCode(table, i, std::to_string(i % 30000).c_str());
  }
  CodeIndex index(count);
  index.add(table);
  for (std::size_t code : {0u, 1u, 29999u, 12345u}) {
    EXPECT_EQ(index.find(Code(std::to_string(code)).field).slot, code == 0 ? 30000u : code);
  }
  EXPECT_EQ(index.find(Code("30000").field).slot, 0u);
}

// Codes with a fixed shape whose bytes run through a counter, as security
// numbers and generated codes do.
TEST(CodeIndex, StructuredCodesSpreadOverTheBuckets) {
  constexpr std::size_t kCount = 100000;
  struct Case {
    const char* name;
    std::function<std::string(std::size_t)> code;
  };
  // `prefix`, then `n` in `digits` decimal digits with leading zeros.
  const auto printed = [](const char* prefix, std::size_t digits, std::size_t n) {
    std::string number = std::to_string(n);
    return prefix + std::string(digits - std::min(digits, number.size()), '0') + number;
  };
  const Case cases[] = {
      {"numbered in eight bytes", [&](std::size_t n) { return printed("C", 7, n); }},
      {"numbered in ten bytes", [&](std::size_t n) { return printed("NL", 8, n); }},
      {"plain decimal numbers", [&](std::size_t n) { return printed("", 0, n); }},
      {"counter in the last three bytes",
       [](std::size_t n) {
         std::string code = "SERIES7";
         for (std::size_t digit = 0; digit < 3; ++digit, n /= 64) code += static_cast<char>('0' + n % 64);
         return code;
       }},
      {"counter in the first three bytes",
       [](std::size_t n) {
         std::string code;
         for (std::size_t digit = 0; digit < 3; ++digit, n /= 64) code += static_cast<char>('0' + n % 64);
         return code + "FUND000";
       }},
      {"one byte per position set",
       [](std::size_t n) {
         std::string code(10, 'A');
         code[n % 10] = static_cast<char>('B' + n / 10 % 60);
         code[(n / 600) % 10] = static_cast<char>('B' + n / 6000 % 60);
         return code + std::to_string(n / 36000);
       }},
  };
  // The longest probe that random codes reach in an index of this size, the
  // most of three seeds.
  std::size_t randomLongest = 0;
  {
    ShareTable table;
    std::mt19937_64 random(7);
    for (std::size_t i = 1; i <= kCount; ++i) {
      table.slotGrowing(i);
      std::string code;
      for (int k = 0; k < 10; ++k) code += static_cast<char>('A' + random() % 26);
      setCode(table, i, code.c_str());
    }
    for (std::uint64_t seed : {0ULL, 1ULL, 0x9E3779B97F4A7C15ULL}) {
      CodeIndex index(kCount, seed);
      index.add(table);
      randomLongest = std::max(randomLongest, index.longestProbe());
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShareTable table;
    // The first slot of each code as the table stores it.
    std::unordered_map<std::string, std::size_t> firstSlots;
    for (std::size_t i = 1; i <= kCount; ++i) {
      table.slotGrowing(i);
      setCode(table, i, c.code(i).c_str());
      firstSlots.emplace(table[i].code, i);
    }
    for (std::uint64_t seed : {0ULL, 1ULL, 0x9E3779B97F4A7C15ULL}) {
      SCOPED_TRACE(seed);
      CodeIndex index(kCount, seed);
      index.add(table);
      // A hash that some bytes of the code do not reach piles such codes up
      // in runs of thousands of buckets.
      EXPECT_LE(index.longestProbe(), 2 * randomLongest) << randomLongest << " for random codes";
      // However the codes lie in the buckets, each is found at its first slot.
      for (std::size_t i = 1; i <= kCount; i += 997) {
        EXPECT_EQ(index.find(table[i].code).slot, firstSlots.at(table[i].code)) << "slot " << i;
      }
    }
  }
}

TEST(CodeIndex, FindsTheSameSlotsWhateverTheSeed) {
  ShareTable table;
  const std::size_t count = 2000;
  for (std::size_t i = 1; i <= count; ++i) {
    table.slotGrowing(i);
    setCode(table, i, ("C" + std::to_string(i % 1500)).c_str());
  }
  for (std::uint64_t seed : {0ULL, 7ULL, ~0ULL}) {
    SCOPED_TRACE(seed);
    CodeIndex index(count, seed);
    index.add(table);
    for (std::size_t code = 0; code < 1600; ++code) {
      const std::size_t expected = code >= 1500 ? 0 : code == 0 ? 1500 : code;
      ASSERT_EQ(index.find(Code("C" + std::to_string(code)).field).slot, expected) << code;
    }
  }
}

TEST(CodeIndex, FindsAndRepeatsTheSameOnAnyNumberOfShares) {
  // Each share indexes the codes whose home lies in it and puts off those
  // whose probe leaves it, the last share's included, whose probes wrap
  // round to the first bucket: codes that repeat across shares and runs of
  // taken buckets at their ends come out as on one share.
  const std::size_t count = 20000;
  ShareTable table;
  for (std::size_t i = 1; i <= count; ++i) {
    table.slotGrowing(i);
    setCode(table, i, ("S" + std::to_string(i * 7919 % 13000)).c_str());
  }
  for (std::uint64_t seed : {0ULL, 0x9E3779B97F4A7C15ULL}) {
    CodeIndex one(count, seed);
    std::vector<CodeIndex::RepeatedCode> oneRepeats;
    one.add(table, &oneRepeats);
    ASSERT_EQ(oneRepeats.size(), count - 13000);
    for (const bool onThreads : {false, true}) {
      for (const std::size_t shares : {2u, 3u, 4u, 7u}) {
        SCOPED_TRACE(std::to_string(shares) + (onThreads ? " shares on threads" : " shares") + ", seed " +
                     std::to_string(seed));
        CodeIndex index(count, seed);
        index.beginAdding(shares);
        if (onThreads) {
          std::vector<std::thread> threads;
          for (std::size_t share = 0; share < shares; ++share) {
            threads.emplace_back([&, share] { index.addShare(table, share); });
          }
          for (std::thread& thread : threads) thread.join();
        } else {
          for (std::size_t share = shares; share-- > 0;) index.addShare(table, share);
        }
        std::vector<CodeIndex::RepeatedCode> repeats;
        index.finishAdding(table, &repeats);
        ASSERT_EQ(repeats.size(), oneRepeats.size());
        for (std::size_t i = 0; i < repeats.size(); ++i) {
          ASSERT_EQ(repeats[i].slot, oneRepeats[i].slot);
          ASSERT_EQ(repeats[i].firstSlot, oneRepeats[i].firstSlot);
        }
        for (std::size_t i = 1; i <= count; ++i) {
          ASSERT_EQ(index.find(table[i].code).slot, one.find(table[i].code).slot) << "slot " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tollvane
