// Tests of the 32-bit atol-like conversion of date arguments.
#include "platform/decimal_integer.h"

#include <gtest/gtest.h>

namespace tollvane {
namespace {

TEST(DecimalInteger, ConvertsLikeA32BitAtol) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"20240315", 20240315},
      {"  \t+20240301", 20240301},
      {"-5", -5},
      {"20240315.txt", 20240315},
      {"word", 0},
      {"", 0},
      {"+", 0},
      {"- 5", 0},
      {"2147483647", 2147483647},
      {"2147483648", -2147483647 - 1},     // wraps around
      {"4294967296", 0},
      {"4294967301", 5},
      {"99999999999999999999", 1661992959},
      {"-2147483649", 2147483647},
      {"\xA0" "5", 0},                       // 0xA0 is not white space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(toInt32Wrapping(c.text), c.expected);
  }
}

}  // namespace
}  // namespace tollvane
