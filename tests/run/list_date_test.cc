// The date of a list argument: the number its last path component begins
// with, or the first date written in it.
#include "run/list_date.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace tollvane {
namespace {

TEST(ListDate, IsTheLeadingNumberOrTheFirstDateInTheName) {
  struct Case {
    const char* argument;
    std::int32_t date;
    bool holdsDate;
  };
  const Case cases[] = {
      // A name that begins with a number is read as atol reads it.
      {"20240301", 20240301, true},
      {"20240301.txt", 20240301, true},
      {"quotes/20240315", 20240315, true},
      {" +20240301x", 20240301, true},
      {"-5", -5, true},
      {"2024-03-15", 2024, true},
      {"a/b/2024-03-15", 2024, true},
      {"0", 0, true},
      // Any other name: its first yyyymmdd or yyyy-mm-dd, no digit around it.
      {"prices-2024-03-01.csv", 20240301, true},
      {"quotes_20240301.txt", 20240301, true},
      {"2023/q20240301", 20240301, true},
      {"x20240301y20240315", 20240301, true},
      {"v1-20240301", 20240301, true},
      {"x2024-03-99", 20240399, true},
      {"from 2024-03-01 to 2024-03-15", 20240301, true},
      {"q120240301", 0, false},       // nine digits
      {"q202403011", 0, false},
      {"q2024-03-011", 0, false},
      {"q2024-3-01", 0, false},
      {"q2024_03_01", 0, false},
      {"q2024-03-0", 0, false},       // the text ends inside a date
      {"q2024-03", 0, false},
      {"q2024-", 0, false},
      {"q2024031", 0, false},
      {"nodate", 0, false},
      {"", 0, false},
      {"2024/", 0, false},            // the last component is empty
      {"q-20240301", 20240301, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    // A copy of its own, so that a read past the terminator is caught.
    const std::size_t size = std::strlen(c.argument) + 1;
    const std::unique_ptr<char[]> argument = std::make_unique<char[]>(size);
    std::memcpy(argument.get(), c.argument, size);
    EXPECT_EQ(listDate(argument.get()), c.date);
    EXPECT_EQ(holdsDate(argument.get()), c.holdsDate);
  }
}

}  // namespace
}  // namespace tollvane
