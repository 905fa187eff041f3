// Tests of the text-mode line reads: CR LF, lone CR, a final Ctrl-Z, long lines and read errors.
#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/streams.h"

namespace tollvane {
namespace {

using testing::MemorySource;

// Every read of `bytes` until the end, each as the C string the line buffer
// holds, read in chunks of `chunk` bytes; each read's text() is checked
// against that C string, and its characters() against both.
std::vector<std::string> readAll(const std::string& bytes, std::size_t chunk) {
  LineReader reader(std::make_unique<MemorySource>(bytes, chunk));
  std::vector<std::string> lines;
  for (;;) {
    ReadStatus status = reader.readLine();
    if (status != ReadStatus::kLine) {
      EXPECT_EQ(status, ReadStatus::kEnd);
      return lines;
    }
    // The text is the C string, without a scan for its end.
    EXPECT_EQ(reader.text(), std::string_view(reader.line()));
    lines.emplace_back(reader.line());
    // The characters are all of the read, NUL bytes included.
    const std::string_view characters = reader.characters();
    EXPECT_EQ(characters.substr(0, characters.find('\0')), lines.back());
    EXPECT_LE(characters.size(), LineReader::kLineBufferSize - 1);
  }
}

TEST(LineReader, DeliversReadsLikeATextModeLineReadInto128Bytes) {
  const std::string x126(126, 'x');
  const std::string x127(127, 'x');
  const std::string x150(150, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> reads;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"CR LF becomes a newline", "ab\r\ncd\r\n", {"ab\n", "cd\n"}},
      {"bare LF", "ab\ncd\n", {"ab\n", "cd\n"}},
      {"lone CR is ordinary", "a\rb\r\n", {"a\rb\n"}},
      {"CR CR LF", "a\r\r\n", {"a\r\n"}},
      {"CR at the very end", "ab\r", {"ab\r"}},
      {"last line without line end", "ab\r\ncd", {"ab\n", "cd"}},
      {"blank line", "\r\n\r\n", {"\n", "\n"}},
      {"Ctrl-Z as the last byte is the end", "ab\r\n\x1A", {"ab\n"}},
      {"Ctrl-Z ends a last line without line end", "ab\x1A", {"ab"}},
      {"Ctrl-Z alone", "\x1A", {}},
      {"Ctrl-Z inside is ordinary", "a\x1A" "b\r\n", {"a\x1A" "b\n"}},
      {"two Ctrl-Z at the end keep the first", "ab\x1A\x1A", {"ab\x1A"}},
      {"Ctrl-Z before the last line end", "ab\x1A\r\n", {"ab\x1A\n"}},
      {"126 characters and CR LF are one read", x126 + "\r\n", {x126 + "\n"}},
      {"127 characters and CR LF are two reads", x127 + "\r\n", {x127, "\n"}},
      {"150 characters are two reads", x150 + "\r\n", {x127, std::string(23, 'x') + "\n"}},
      {"NUL ends what the C string shows", std::string("ab\0cd\r\nef\r\n", 11), {"ab", "ef\n"}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {1u, 2u, 3u, 7u, 4096u}) {
      SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
      EXPECT_EQ(readAll(c.bytes, chunk), c.reads);
    }
    // The same bytes with more lines behind them, read in one large chunk:
    // lines that end well inside the buffer take the reader's quick path.
    if (c.bytes.empty() || c.bytes.back() != '\n') continue;
    SCOPED_TRACE(std::string(c.name) + ", followed by more lines");
    std::string bytes = c.bytes;
    std::vector<std::string> reads = c.reads;
    for (int i = 0; i < 60; ++i) {
      bytes += "line\r\n";
      reads.push_back("line\n");
    }
    EXPECT_EQ(readAll(bytes, 4096), reads);
    EXPECT_EQ(readAll(bytes + bytes, 4096).size(), 2 * reads.size());
  }
}

TEST(LineReader, CountsNulBytesAmongThe127Characters) {
  // A line of 200 NUL bytes is two reads: 127 bytes, then 73 and the newline.
  std::vector<std::string> reads = readAll(std::string(200, '\0') + "\r\n", 64);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0], "");
  EXPECT_EQ(reads[1], "");
}

TEST(LineReader, KeepsEveryCharacterOfARead) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> told;
  };
  const std::string nul(1, '\0');
  const Case cases[] = {
      {"NUL bytes inside lines", "ab" + nul + "cd\r\n" + nul + "\r\n", {"ab" + nul + "cd\n", nul + "\n"}},
      {"a line of 200 NUL bytes", std::string(200, '\0') + "\r\n",
       {std::string(127, '\0'), std::string(73, '\0') + "\n"}},
      {"a Ctrl-Z inside", "a\x1A\r\n", {"a\x1A\n"}},
  };
  for (const Case& c : cases) {
    // Single bytes, and one large chunk with lines behind, which takes the
    // reader's quick path.
    for (const bool quick : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (quick ? ", quick path" : ", byte by byte"));
      std::string bytes = c.bytes;
      std::vector<std::string> told = c.told;
      for (int i = 0; quick && i < 60; ++i) {
        bytes += "line\r\n";
        told.push_back("line\n");
      }
      LineReader reader(std::make_unique<MemorySource>(bytes, quick ? 4096 : 1));
      std::vector<std::string> reads;
      while (reader.readLine() == ReadStatus::kLine) reads.emplace_back(reader.characters());
      EXPECT_EQ(reads, told);
    }
  }
}

TEST(LineReader, ReportsAReadErrorInsteadOfAnEnd) {
  struct Case {
    const char* name;
    std::size_t failAfter;
    int linesBeforeError;
  };
  // The list "ab\r\ncd\r\n" fails once that many bytes have been delivered.
  const Case cases[] = {
      {"at once", 0, 0},
      {"inside the first line", 2, 0},
      {"between CR and LF", 3, 0},
      {"after the first line", 4, 1},
      {"where the end would be", 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineReader reader(std::make_unique<MemorySource>("ab\r\ncd\r\n", 1, c.failAfter));
    for (int i = 0; i < c.linesBeforeError; ++i) ASSERT_EQ(reader.readLine(), ReadStatus::kLine);
    EXPECT_EQ(reader.readLine(), ReadStatus::kError);
    EXPECT_EQ(reader.readLine(), ReadStatus::kError);
  }
}

}  // namespace
}  // namespace tollvane
