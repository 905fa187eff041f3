// Tests of the text-mode writer: conversions and padding against the C
// library's printf, CR LF translation, buffering across flushes, failures.
#include "platform/text_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/streams.h"

namespace tollvane {
namespace {

using testing::MemorySink;

// Which argument types a template takes; a template's own checks (the
// number of conversions, their letters) fail at compile time and are
// checked by the TextTemplateCompile tests.
template <typename T>
constexpr bool kTakesArgument = requires(TextWriter& writer, T value) {
  writer.print<"%s">(value);
};
template <typename T>
constexpr bool kTakesNumber = requires(TextWriter& writer, T value) {
  writer.print<"%u">(value);
};
static_assert(kTakesArgument<const char*> && kTakesArgument<char*> && kTakesArgument<std::string_view> &&
              kTakesArgument<CheckedText>);
static_assert(kTakesNumber<unsigned> && kTakesNumber<int>);
static_assert(!kTakesArgument<std::string> && !kTakesArgument<char>);
static_assert(!kTakesNumber<double> && !kTakesNumber<long> && !kTakesNumber<std::size_t> &&
              !kTakesNumber<unsigned char> && !kTakesNumber<bool>);

// Every "\n" of `text` as CR LF.
std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// What one print writes. It is printed twice: into a buffer with room for
// it, and byte by byte across flushes, which is the writer's other route;
// both must give the same bytes.
template <TemplateLiteral kLiteral, typename... Args>
std::string printed(Args... args) {
  std::string out;
  TextWriter writer(std::make_unique<MemorySink>(out));
  writer.print<kLiteral>(args...);
  writer.close();
  std::string acrossFlushes;
  TextWriter small(std::make_unique<MemorySink>(acrossFlushes), {.bufferSize = 1});
  small.print<kLiteral>(args...);
  small.close();
  EXPECT_EQ(acrossFlushes, out) << "across flushes";
  return out;
}

TEST(TextWriter, PadsAndAlignsLikePrintf) {
  struct Case {
    std::string got;
    const char* expected;
  };
  const Case cases[] = {
      {printed<"%8u (%3u) %-21s|">(1u, 2u, "HARBOUR HOLDING"), "       1 (  2) HARBOUR HOLDING      |"},
      {printed<"%02u-%02u-%04u">(5u, 0u, 0u), "05-00-0000"},
      {printed<"%10s|%11s|%s">("12,50", "3,142", ""), "     12,50|      3,142|"},
      {printed<"%d %d %d %u">(-2, 0, INT_MAX, UINT_MAX), "-2 0 2147483647 4294967295"},
      {printed<"%d">(INT_MIN), "-2147483648"},
      {printed<"width=\"80%%\" %s%%">("2,13"), "width=\"80%\" 2,13%"},
      {printed<"%10s)">("123456789012,50"), "123456789012,50)"},  // longer than the width
      {printed<"%-3s|%2u">("ABCDEF", 12345u), "ABCDEF|12345"},
      {printed<"%05d|%-4d|%4d|%05u|%-05d">(-5, -5, -5, 0u, 7), "-0005|-5  |  -5|00000|7    "},
      {printed<"%-6s|%5s">(std::string_view("view"), std::string_view("end!", 3)), "view  |  end"},
      {printed<"%-6s|%5s|%s">(CheckedText{"plain"}, CheckedText{"12,50"}, CheckedText{""}), "plain |12,50|"},
      {printed<"%%%%">(), "%%"},
      {printed<"\n\n\n\n%%\n\n%u\n">(1u), "\r\n\r\n\r\n\r\n%\r\n\r\n1\r\n"},
      {printed<"">(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.got, c.expected);
  }
}

TEST(TextWriter, WritesNumbersAsPrintfDoes) {
  // Every value at the edges of the digit counts and of the types, through
  // every kind of field the templates have, compared with snprintf.
  const int values[] = {INT_MIN,  INT_MIN + 1, -1000000000, -999999999, -100,     -99,       -10,
                        -9,       -1,          0,           1,          9,        10,        99,
                        100,      999,         1000,        9999,       10000,    99999,     100000,
                        999999,   1000000,     9999999,     10000000,   99999999, 100000000, 999999999,
                        1000000000, INT_MAX};
  std::string out;
  TextWriter writer(std::make_unique<MemorySink>(out), {.flushEachWrite = true});
  for (int value : values) {
    SCOPED_TRACE(value);
    const auto magnitude = static_cast<unsigned>(value);
    char expected[200];
    std::snprintf(expected, sizeof expected, "%d|%8d|%-8d|%08d|%u|%3u|%-3u|%03u|%12u|%-12d|%012d", value, value,
                  value, value, magnitude, magnitude, magnitude, magnitude, magnitude, value, value);
    out.clear();
    writer.print<"%d|%8d|%-8d|%08d|%u|%3u|%-3u|%03u|%12u|%-12d|%012d">(value, value, value, value, magnitude, magnitude,
                                                                       magnitude, magnitude, magnitude, value, value);
    EXPECT_EQ(out, expected);
  }
}

TEST(TextWriter, WritesEveryNewlineAsCrLfAndNothingAtTheEnd) {
  std::string out;
  {
    TextWriter writer(std::make_unique<MemorySink>(out));
    writer.print<"a\nb">();
    writer.print<"%s|\n\n">("name\nwith newline");
    writer.print<"\n%s\n%d\n">(std::string_view("\nview\n"), 7);
    EXPECT_TRUE(writer.close());
  }
  EXPECT_EQ(out, "a\r\nbname\r\nwith newline|\r\n\r\n\r\n\r\nview\r\n\r\n7\r\n");
}

// CheckedText says whether the text holds a newline, so the writer does not
// look for one: a newline it is not told of goes out as it stands.
TEST(TextWriter, WritesCheckedTextAsItDescribesItself) {
  EXPECT_EQ(printed<"%s|%4s\n">(CheckedText{"a\nb"}, CheckedText{"\n"}), "a\nb|   \n\r\n");
  EXPECT_EQ(printed<"%s|%-4s|">(CheckedText{"a\nb", true}, CheckedText{"\n", true}), "a\r\nb|\r\n   |");
  EXPECT_EQ(printed<"%s|">(CheckedText{"a\nb", false}), "a\nb|");
}

TEST(TextWriter, CanLeaveNewlinesInArgumentsAlone) {
  std::string out;
  TextWriter writer(std::make_unique<MemorySink>(out), {.translateArgumentNewlines = false});
  writer.print<"%s;%-5s;%s;%s\n">("a\nb", "\n", std::string_view("c\n"), CheckedText{"d\n", true});
  ASSERT_TRUE(writer.close());
  EXPECT_EQ(out, "a\nb;\n    ;c\n;d\n\r\n");
}

// Prints lines of every kind: template text, numbers, names and plain texts,
// padded and not, negative numbers with blanks and zeros, with newlines in
// the names.
void printMixedLine(TextWriter& writer, int i) {
  static const std::string longName(300, 'N');
  const char* name = i % 3 == 0 ? "\n" : i % 3 == 1 ? "x" : "HARBOUR\nHOLDING";
  writer.print<"%d\n%-7s">(i, name);
  const CheckedText checkedName{name, std::strchr(name, '\n') != nullptr};
  writer.print<"%8u (%3u) %-21s%11s)\n">(static_cast<unsigned>(i), static_cast<unsigned>(i % 1000), checkedName,
                                         i % 5 == 0 ? longName.c_str() : "3,142");
  writer.print<"%05d|%-4d|%s%%\n">(-i, i, std::string_view(name));
  writer.print<"%4d|%-05d|%6s|\n">(-i, -i, CheckedText{i % 2 == 0 ? "12,50" : ""});
}

void printMixedLines(TextWriter& writer, int count) {
  for (int i = 0; i < count; ++i) printMixedLine(writer, i);
}

std::string expectedMixedLines(int count) {
  const std::string longName(300, 'N');
  std::string expected;
  char line[512];
  for (int i = 0; i < count; ++i) {
    const char* name = i % 3 == 0 ? "\n" : i % 3 == 1 ? "x" : "HARBOUR\nHOLDING";
    std::snprintf(line, sizeof line, "%d\n%-7s", i, name);
    expected += crlf(line);
    std::snprintf(line, sizeof line, "%8u (%3u) %-21s%11s)\n", static_cast<unsigned>(i),
                  static_cast<unsigned>(i % 1000), name, i % 5 == 0 ? longName.c_str() : "3,142");
    expected += crlf(line);
    std::snprintf(line, sizeof line, "%05d|%-4d|%s%%\n", -i, i, name);
    expected += crlf(line);
    // printf ignores the 0 flag beside the - flag.
    std::snprintf(line, sizeof line, "%4d|%-5d|%6s|\n", -i, -i, i % 2 == 0 ? "12,50" : "");
    expected += crlf(line);
  }
  return expected;
}

TEST(TextWriter, WritesTheSameBytesWhateverItsBufferSize) {
  // Small buffers make every kind of write cross a flush: template text,
  // padding, digits, a CR LF pair.
  const std::string expected = expectedMixedLines(40);
  const std::size_t bufferSizes[] = {1, 2, 3, 5, 8, 31, 32, 33, 63, 64, 65, 100, 4096};
  for (std::size_t bufferSize : bufferSizes) {
    SCOPED_TRACE(bufferSize);
    std::string out;
    TextWriter writer(std::make_unique<MemorySink>(out), {.bufferSize = bufferSize});
    printMixedLines(writer, 40);
    ASSERT_TRUE(writer.close());
    EXPECT_EQ(out, expected);
  }
}

// A memory writer keeps everything it is given, far past the buffer it
// starts with, and starts again empty after clear().
TEST(TextWriter, MemoryWriterGrowsPastItsBuffer) {
  const std::string expected = expectedMixedLines(40);
  for (const std::size_t bufferSize : {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{4096}}) {
    SCOPED_TRACE(bufferSize);
    TextWriter memory(TextWriterOptions{.bufferSize = bufferSize});
    printMixedLines(memory, 40);
    EXPECT_EQ(memory.contents(), expected);
    memory.clear();
    EXPECT_EQ(memory.contents(), "");
    memory.print<"%s|%u\n">("again", 7u);
    EXPECT_EQ(memory.contents(), "again|7\r\n");
    EXPECT_TRUE(memory.close());
  }
}

// The walk makes each block's output in memory writers of its own and
// appends them in order to the report's writer: that must give the bytes of
// printing everything straight into the report, whatever its buffer, with
// blocks smaller and larger than it, empty ones, prints between them, a
// memory writer reused after its append and one appended into another.
TEST(TextWriter, AppendGivesTheBytesOfPrintingDirectly) {
  const std::string expected = expectedMixedLines(60);
  const std::size_t bufferSizes[] = {1, 2, 3, 5, 8, 31, 32, 33, 63, 64, 65, 100, 1000, 4096};
  // The mixed lines that each piece holds, and how it gets to the report.
  enum class Route { kDirect, kBlock, kBlockThroughAnother };
  struct Piece {
    int lines;
    Route route;
  };
  const Piece pieces[] = {{1, Route::kBlock}, {0, Route::kBlock},  {3, Route::kDirect},
                          {7, Route::kBlock}, {1, Route::kBlock},  {12, Route::kBlockThroughAnother},
                          {2, Route::kDirect}, {0, Route::kBlockThroughAnother}, {20, Route::kBlock},
                          {14, Route::kBlock}};
  for (const std::size_t bufferSize : bufferSizes) {
    SCOPED_TRACE(bufferSize);
    std::string out;
    TextWriter report(std::make_unique<MemorySink>(out), {.bufferSize = bufferSize});
    TextWriter block(TextWriterOptions{.bufferSize = 16});
    TextWriter outer(TextWriterOptions{.bufferSize = 1});
    int line = 0;
    for (const Piece& piece : pieces) {
      TextWriter& target = piece.route == Route::kDirect ? report : block;
      for (int i = 0; i < piece.lines; ++i) printMixedLine(target, line++);
      if (piece.route == Route::kBlock) report.append(block);
      if (piece.route == Route::kBlockThroughAnother) {
        outer.append(block);
        EXPECT_EQ(block.contents(), "");
        report.append(outer);
      }
      EXPECT_EQ(block.contents(), "");
      EXPECT_EQ(outer.contents(), "");
    }
    ASSERT_EQ(line, 60);
    ASSERT_TRUE(report.close());
    EXPECT_EQ(out, expected);
  }
}

// Records each write it takes.
class WriteRecordingSink final : public ByteSink {
 public:
  explicit WriteRecordingSink(std::vector<std::string>& writes) : writes_(writes) {}
  bool write(const char* data, std::size_t size) override {
    writes_.emplace_back(data, size);
    return true;
  }
  bool close() override { return true; }

 private:
  std::vector<std::string>& writes_;
};

// An appended block of a quarter of the buffer or more reaches the sink as
// a write of its own, right after what the buffer held before it; a smaller
// one waits in the buffer with what follows.
TEST(TextWriter, WritesALargeAppendedBlockStraight) {
  std::vector<std::string> writes;
  TextWriter report(std::make_unique<WriteRecordingSink>(writes), {.bufferSize = 1024});
  TextWriter block(TextWriterOptions{.bufferSize = 16});
  const std::string large(256, 'L');
  const std::string small(255, 's');
  report.print<"head|">();
  block.print<"%s">(std::string_view(large));
  report.append(block);
  EXPECT_EQ(writes, (std::vector<std::string>{"head|", large}));
  block.print<"%s">(std::string_view(small));
  report.append(block);
  report.print<"|tail">();
  EXPECT_EQ(writes.size(), 2u);
  ASSERT_TRUE(report.close());
  EXPECT_EQ(writes, (std::vector<std::string>{"head|", large, small + "|tail"}));
}

TEST(TextWriter, TranslatesLongOutputAcrossItsBuffer) {
  std::string out;
  std::string expected;
  TextWriter writer(std::make_unique<MemorySink>(out));
  for (int i = 0; i < 30000; ++i) {
    writer.print<"%d\n%-7s">(i, i % 3 == 0 ? "\n" : "x");
    expected += std::to_string(i) + "\r\n" + (i % 3 == 0 ? "\r\n      " : "x      ");
  }
  ASSERT_TRUE(writer.close());
  EXPECT_EQ(out, expected);
}

TEST(TextWriter, RemembersAFailedWriteOrClose) {
  std::string out;
  TextWriter failingWrite(std::make_unique<MemorySink>(out, true, false));
  failingWrite.print<"text\n">();
  EXPECT_FALSE(failingWrite.close());
  EXPECT_FALSE(failingWrite.close());

  TextWriter failingClose(std::make_unique<MemorySink>(out, false, true));
  failingClose.print<"text\n">();
  EXPECT_FALSE(failingClose.close());
  EXPECT_EQ(out, "text\r\n");

  TextWriter fine(std::make_unique<MemorySink>(out));
  EXPECT_TRUE(fine.close());
}

// Refuses its first write and takes all later ones.
class FirstWriteFailsSink final : public ByteSink {
 public:
  explicit FirstWriteFailsSink(std::string& out) : out_(out) {}
  bool write(const char* data, std::size_t size) override {
    if (writes_++ == 0) return false;
    out_.append(data, size);
    return true;
  }
  bool close() override { return true; }

 private:
  std::string& out_;
  int writes_ = 0;
};

TEST(TextWriter, DropsEverythingAfterAFailedWrite) {
  // A one-byte buffer flushes at every byte; the first flush fails, and no
  // later byte reaches the sink although it would take them.
  std::string out;
  TextWriter writer(std::make_unique<FirstWriteFailsSink>(out), {.bufferSize = 1});
  writer.print<"%s %u\n">("several bytes", 12u);
  writer.print<"more\n">();
  EXPECT_FALSE(writer.close());
  EXPECT_EQ(out, "");
}

// A failed write of appended bytes, whether they were buffered or written
// straight, is remembered and reported when the report is closed; after it
// nothing more reaches the sink.
TEST(TextWriter, ReportsAFailureAfterAppendAtClose) {
  const std::string shortBlock = "short block";
  const std::string longBlock(200, 'L');
  struct Case {
    const char* name;
    std::size_t bufferSize;
    // Printed into the report before the blocks, and the blocks appended.
    const char* printedFirst;
    std::vector<std::string> blocks;
    // The sink refuses its first write and takes the later ones, or it
    // refuses its close.
    bool firstWriteFails;
    // What the sink has got at the end.
    std::string written;
  };
  const Case cases[] = {
      {"a block held in the buffer until the close", 4096, "", {shortBlock}, true, ""},
      {"a block larger than the buffer, written straight", 16, "", {longBlock, shortBlock}, true, ""},
      {"a block behind a print whose flush fails", 16, "0123456789", {longBlock}, true, ""},
      {"several blocks and a failing close", 16, "", {shortBlock, longBlock, shortBlock}, false,
       shortBlock + longBlock + shortBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    std::unique_ptr<ByteSink> sink;
    if (c.firstWriteFails) {
      sink = std::make_unique<FirstWriteFailsSink>(out);
    } else {
      sink = std::make_unique<MemorySink>(out, false, true);
    }
    TextWriter report(std::move(sink), {.bufferSize = c.bufferSize});
    report.print<"%s">(c.printedFirst);
    TextWriter block(TextWriterOptions{.bufferSize = 8});
    for (const std::string& bytes : c.blocks) {
      block.print<"%s">(std::string_view(bytes));
      report.append(block);
    }
    EXPECT_FALSE(report.close());
    EXPECT_FALSE(report.close());
    EXPECT_EQ(out, c.written);
  }
}

TEST(TextWriter, FlushesEachWriteWhenAsked) {
  std::string out;
  TextWriter console(std::make_unique<MemorySink>(out), {.flushEachWrite = true, .bufferSize = 16});
  console.print<"File %s created.\n">("TOLLVANE.PRN");
  EXPECT_EQ(out, "File TOLLVANE.PRN created.\r\n");
  console.print<"%u">(5u);
  EXPECT_EQ(out, "File TOLLVANE.PRN created.\r\n5");
}

}  // namespace
}  // namespace tollvane
