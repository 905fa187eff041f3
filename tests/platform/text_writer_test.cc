#include "platform/text_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/streams.h"

namespace tollvane {
namespace {

using testing::MemorySink;

TEST(TextWriter, WritesEveryNewlineAsCrLfAndNothingAtTheEnd) {
  std::string out;
  {
    TextWriter writer(std::make_unique<MemorySink>(out));
    writer.print("a\nb");
    writer.print("%s|\n\n", "name\nwith newline");
    EXPECT_TRUE(writer.close());
  }
  EXPECT_EQ(out, "a\r\nbname\r\nwith newline|\r\n\r\n");
}

TEST(TextWriter, TranslatesLongOutputAcrossItsBuffer) {
  std::string out;
  std::string expected;
  TextWriter writer(std::make_unique<MemorySink>(out));
  for (int i = 0; i < 30000; ++i) {
    writer.print("%d\n%-7s", i, i % 3 == 0 ? "\n" : "x");
    expected += std::to_string(i) + "\r\n" + (i % 3 == 0 ? "\r\n      " : "x      ");
  }
  ASSERT_TRUE(writer.close());
  EXPECT_EQ(out, expected);
}

TEST(TextWriter, RemembersAFailedWriteOrClose) {
  std::string out;
  TextWriter failingWrite(std::make_unique<MemorySink>(out, true, false));
  failingWrite.print("text\n");
  EXPECT_FALSE(failingWrite.close());
  EXPECT_FALSE(failingWrite.close());

  TextWriter failingClose(std::make_unique<MemorySink>(out, false, true));
  failingClose.print("text\n");
  EXPECT_FALSE(failingClose.close());
  EXPECT_EQ(out, "text\r\n");

  TextWriter fine(std::make_unique<MemorySink>(out));
  EXPECT_TRUE(fine.close());
}

TEST(TextWriter, FlushesEachWriteWhenAsked) {
  std::string out;
  TextWriter console(std::make_unique<MemorySink>(out), true);
  console.print("File %s created.\n", "TOLLVANE.PRN");
  EXPECT_EQ(out, "File TOLLVANE.PRN created.\r\n");
}

}  // namespace
}  // namespace tollvane
