/*
 * Checks the texts that a TextBuffer builds from printf-like formats: padding, alignment,
 * integers, percent signs and fixed decimals. One buffer serves several prints in a test, and each
 * view() is expected to hold the latest print alone.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <string>

namespace tollvane {
namespace {

TEST(Format, PadsAndAlignsLikePrintf) {
  TextBuffer text;
  text.print("%8u (%3u) %-21s|", 1u, 2u, "HARBOUR HOLDING");
  EXPECT_EQ(text.view(), "       1 (  2) HARBOUR HOLDING      |");
  text.print("%02u-%02u-%04u", 5u, 0u, 0u);
  EXPECT_EQ(text.view(), "05-00-0000");
  text.print("%10s|%11s|%s", "12,50", "3,142", "");
  EXPECT_EQ(text.view(), "     12,50|      3,142|");
  text.print("%d %d %d %u", -2, 0, 2147483647, 4294967295u);
  EXPECT_EQ(text.view(), "-2 0 2147483647 4294967295");
  // Written as a difference because 2147483648 doesn't fit an int, so its negation would have a
  // wider type than %d takes.
  text.print("%d", -2147483647 - 1);
  EXPECT_EQ(text.view(), "-2147483648");
  text.print("width=\"80%%\" %s%%", "2,13");
  EXPECT_EQ(text.view(), "width=\"80%\" 2,13%");
}

TEST(Format, WritesTextsLongerThanTheirWidthWhole) {
  TextBuffer text;
  text.print("%10s)", "123456789012,50");
  EXPECT_EQ(text.view(), "123456789012,50)");
  text.print("%-3s|%2u", "ABCDEF", 12345u);
  EXPECT_EQ(text.view(), "ABCDEF|12345");
}

TEST(Format, PrintsFixedDecimals) {
  TextBuffer text;
  text.print("%.3lf %.2lf", 2.5, 2.675);
  EXPECT_EQ(text.view(), "2.500 2.68");
}

}  // namespace
}  // namespace tollvane
