// Tests of the records of a delimited list: where a record ends, the lines
// it begins on, the blank lines and the byte order mark it skips, a quote
// left open at the end, and that none of it depends on how the bytes arrive.
#include "lists/delimited_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lists/delimited_line.h"
#include "support/streams.h"

namespace tollvane {
namespace {

using testing::MemorySource;

struct Record {
  std::string bytes;
  std::size_t line;

  bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Record& record) {
  return out << record.line << ": " << ::testing::PrintToString(record.bytes);
}

struct Records {
  std::vector<Record> records;
  bool unclosedQuote = false;
};

// The records of `list` as a run reads them: the header with no delimiter
// yet, then the data lines by the delimiter it gives.
Records readAll(const std::string& list, std::size_t chunk) {
  DelimitedReader reader(std::make_unique<MemorySource>(list, chunk));
  Records result;
  for (;;) {
    std::string bytes = "kept:";
    std::size_t line = 0;
    const ReadStatus status = reader.readRecord(bytes, line);
    if (status != ReadStatus::kLine) {
      EXPECT_EQ(status, ReadStatus::kEnd);
      EXPECT_EQ(bytes, "kept:") << "a read that found no record appended to it";
      break;
    }
    EXPECT_TRUE(bytes.starts_with("kept:")) << "a read replaced what it appends to";
    bytes.erase(0, 5);
    if (result.records.empty()) reader.setDelimiter(readHeader(bytes).delimiter);
    result.records.push_back({bytes, line});
    result.unclosedQuote = reader.unclosedQuote();
  }
  std::string more;
  std::size_t line = 0;
  EXPECT_EQ(reader.readRecord(more, line), ReadStatus::kEnd) << "a read after the end";
  return result;
}

// The chunks in which the cases' bytes arrive: one byte at a time, so that
// every byte falls at the end of a read, a few others, and all at once.
const std::size_t kChunks[] = {1, 2, 3, 5, 64 * 1024};

struct Case {
  const char* what;
  std::string list;
  std::vector<Record> records;
  bool unclosedQuote = false;
};

void checkCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    for (const std::size_t chunk : kChunks) {
      SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunk));
      const Records read = readAll(c.list, chunk);
      EXPECT_EQ(read.records, c.records);
      EXPECT_EQ(read.unclosedQuote, c.unclosedQuote);
    }
  }
}

TEST(DelimitedReader, EndsARecordAtALineEndOutsideQuotes) {
  checkCases({
      {"LF", "code,price\nA,1\nB,2\n", {{"code,price", 1}, {"A,1", 2}, {"B,2", 3}}},
      {"CR LF", "code,price\r\nA,1\r\nB,2\r\n", {{"code,price", 1}, {"A,1", 2}, {"B,2", 3}}},
      {"no line end at the end", "code,price\r\nA,1\r\nB,2", {{"code,price", 1}, {"A,1", 2}, {"B,2", 3}}},
      {"a lone CR is no line end", "code,price\rX\nA\r1,\r\n", {{"code,price\rX", 1}, {"A\r1,", 2}}},
      {"a CR LF split across reads", "code,price\r\nA,1\r\n", {{"code,price", 1}, {"A,1", 2}}},
      {"a quote inside a field opens nothing", "code,price\nA,x\"y\nB,2\"\nC,3\n",
       {{"code,price", 1}, {"A,x\"y", 2}, {"B,2\"", 3}, {"C,3", 4}}},
      {"a quote behind blanks opens", "code,price\nA,  \"x\ny\",1\nB,2\n",
       {{"code,price", 1}, {"A,  \"x\ny\",1", 2}, {"B,2", 4}}},
      {"a quote behind a TAB in a comma list opens", "code,price\nA,\t\"x\ny\"\n", {{"code,price", 1}, {"A,\t\"x\ny\"", 2}}},
  });
}

TEST(DelimitedReader, ContinuesARecordInsideQuotes) {
  checkCases({
      {"a line break", "code,name,price\nA,\"two\nlines\",1\nB,x,2\n",
       {{"code,name,price", 1}, {"A,\"two\nlines\",1", 2}, {"B,x,2", 4}}},
      {"CR LF inside quotes stays CR LF", "code,name,price\r\nA,\"two\r\nlines\",1\r\nB,x,2\r\n",
       {{"code,name,price", 1}, {"A,\"two\r\nlines\",1", 2}, {"B,x,2", 4}}},
      {"a CR in front of CR LF inside quotes stays", "code,name,price\r\nA,\"two\r\r\nlines\",1\r\n",
       {{"code,name,price", 1}, {"A,\"two\r\r\nlines\",1", 2}}},
      {"several line breaks and a blank line", "code,name\nA,\"1\n\n  \n2\"\nB,x\n",
       {{"code,name", 1}, {"A,\"1\n\n  \n2\"", 2}, {"B,x", 6}}},
      {"a doubled quote at the line end", "code,name\nA,\"x\"\"\ny\"\nB,z\n",
       {{"code,name", 1}, {"A,\"x\"\"\ny\"", 2}, {"B,z", 4}}},
      {"a closed quote then a quote in the field", "code,name\nA,\"x\"y\"\nB,z\n",
       {{"code,name", 1}, {"A,\"x\"y\"", 2}, {"B,z", 3}}},
      {"two quoted fields on two lines", "code;name\n\"A\nB\";\"C\nD\"\nE;F\n",
       {{"code;name", 1}, {"\"A\nB\";\"C\nD\"", 2}, {"E;F", 5}}},
      {"the delimiter of the list decides where a field starts", "code;name\nA,\"x\n\"B;y\n",
       {{"code;name", 1}, {"A,\"x", 2}, {"\"B;y", 3}}, true},
      // The header has no delimiter yet: every quote opens or closes.
      {"a quoted line break in the header", "\"co\nde\",x\"y\nz\",price\nA,1,2\n",
       {{"\"co\nde\",x\"y\nz\",price", 1}, {"A,1,2", 4}}},
  });
}

TEST(DelimitedReader, SkipsBlankLinesAndCountsThem) {
  checkCases({
      {"blank lines", "\n\r\ncode,price\n\nA,1\n   \n\t\r\nB,2\n\n",
       {{"code,price", 3}, {"A,1", 5}, {"B,2", 8}}},
      {"a TAB list's line of TABs is empty fields", "code\tprice\n\t\nA\t1\n \n",
       {{"code\tprice", 1}, {"\t", 2}, {"A\t1", 3}}},
      {"a line of delimiters is not blank", "code,price\n,\n", {{"code,price", 1}, {",", 2}}},
      {"only blank lines after the header", "code,price\n\n\n  ", {{"code,price", 1}}},
      {"nothing at all", "", {}},
      {"only blank lines", "\n \r\n\t", {}},
  });
}

TEST(DelimitedReader, SkipsAByteOrderMarkInFrontOfTheList) {
  checkCases({
      {"in front of the header", "\xEF\xBB\xBF" "code,price\nA,1\n", {{"code,price", 1}, {"A,1", 2}}},
      {"in front of a blank line", "\xEF\xBB\xBF\r\ncode,price\nA,1\n", {{"code,price", 2}, {"A,1", 3}}},
      {"alone", "\xEF\xBB\xBF", {}},
      {"in front of a quoted header", "\xEF\xBB\xBF\"code\",price\n", {{"\"code\",price", 1}}},
      // Only in front of the list.
      {"on a later line", "code,name\n\xEF\xBB\xBF" "A,B\n", {{"code,name", 1}, {"\xEF\xBB\xBF" "A,B", 2}}},
      {"twice", "\xEF\xBB\xBF\xEF\xBB\xBF" "code\n", {{"\xEF\xBB\xBF" "code", 1}}},
      {"part of one", "\xEF\xBB" "code\n", {{"\xEF\xBB" "code", 1}}},
  });
}

TEST(DelimitedReader, TellsAQuoteLeftOpenAtTheEnd) {
  checkCases({
      {"with a line end", "code,name\nA,\"open\nB,x\n", {{"code,name", 1}, {"A,\"open\nB,x", 2}}, true},
      {"without one", "code,name\nA,ok\nB,\"open", {{"code,name", 1}, {"A,ok", 2}, {"B,\"open", 3}}, true},
      {"and blank lines in it", "code,name\nA,\"open\n\n\n", {{"code,name", 1}, {"A,\"open\n\n", 2}}, true},
      {"closed at the last byte", "code,name\nA,\"x\ny\"", {{"code,name", 1}, {"A,\"x\ny\"", 2}}},
      {"in the header", "\"code,price\nA,1\n", {{"\"code,price\nA,1", 1}}, true},
  });
}

TEST(DelimitedReader, ReadsRecordsAcrossItsBuffer) {
  // The reader takes 64 KiB at a time: records of every length around that,
  // a quoted line break and a CR LF on each side of the boundary.
  const std::size_t kBuffer = 64 * 1024;
  for (const std::size_t before : {kBuffer - 12, kBuffer - 11, kBuffer - 10, kBuffer - 9, kBuffer - 2}) {
    SCOPED_TRACE(before);
    const std::string header = "code,name\r\n";
    const std::string filler = "F," + std::string(before - header.size() - 4, 'x') + "\r\n";
    const std::string list = header + filler + "A,\"12345\r\n6789\"\r\nB,\"" + std::string(kBuffer, 'y') + "\"\r\nC,z";
    const std::vector<Record> expected = {{"code,name", 1},
                                          {filler.substr(0, filler.size() - 2), 2},
                                          {"A,\"12345\r\n6789\"", 3},
                                          {"B,\"" + std::string(kBuffer, 'y') + "\"", 5},
                                          {"C,z", 6}};
    for (const std::size_t chunk : {std::size_t{1} << 20, std::size_t{4093}}) {
      EXPECT_EQ(readAll(list, chunk).records, expected);
    }
  }
}

TEST(DelimitedReader, ReportsAFailedRead) {
  const std::string list = "code,price\nA,\"1\n2\"\nB,3\n";
  for (std::size_t failAfter = 0; failAfter < list.size(); ++failAfter) {
    SCOPED_TRACE(failAfter);
    DelimitedReader reader(std::make_unique<MemorySource>(list, 3, failAfter));
    ReadStatus status = ReadStatus::kLine;
    std::size_t records = 0;
    for (; status == ReadStatus::kLine && records < 10; ++records) {
      std::string bytes;
      std::size_t line = 0;
      status = reader.readRecord(bytes, line);
      if (records == 0) reader.setDelimiter(',');
    }
    EXPECT_EQ(status, ReadStatus::kError);
  }
}

TEST(RecordBlock, HoldsUpToItsCapacityOfRecords) {
  const std::string list = "code,name\nA,1\n\nB,\"x\ny\"\nC,3\nD,\"open\n";
  DelimitedReader reader(std::make_unique<MemorySource>(list, 1));
  std::string header;
  std::size_t line = 0;
  ASSERT_EQ(reader.readRecord(header, line), ReadStatus::kLine);
  reader.setDelimiter(',');
  RecordBlock block(2);
  struct Fill {
    ReadStatus status;
    std::vector<Record> records;
    bool unclosedQuote;
  };
  const Fill fills[] = {
      {ReadStatus::kLine, {{"A,1", 2}, {"B,\"x\ny\"", 4}}, false},
      {ReadStatus::kLine, {{"C,3", 6}, {"D,\"open", 7}}, true},
      {ReadStatus::kEnd, {}, false},
  };
  for (const Fill& fill : fills) {
    EXPECT_EQ(block.fill(reader), fill.status);
    std::vector<Record> records;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < block.size(); ++i) {
      records.push_back({std::string(block[i]), block.line(i)});
      bytes += block[i].size();
    }
    EXPECT_EQ(records, fill.records);
    EXPECT_EQ(block.bytes(), bytes);
    EXPECT_EQ(block.unclosedQuote(), fill.unclosedQuote);
  }
  // A CR that ends a record's last line stays with it when an empty line
  // follows: the empty line has no CR of its own to drop.
  for (const char* crLines : {"code,price\nA,1\r\r\n\nB,2\r\r\n\r\nC,\"x\r\r\n\ny\"\n",
                           "code,price\nA,1\r\r\n\nB,2\r\r\n\r\nC,\"x\r\r\n\ny\""}) {
    SCOPED_TRACE(::testing::PrintToString(crLines));
    for (const std::size_t chunk : kChunks) {
      DelimitedReader crs(std::make_unique<MemorySource>(crLines, chunk));
      ASSERT_EQ(crs.readRecord(header, line), ReadStatus::kLine);
      crs.setDelimiter(',');
      RecordBlock all(10);
      EXPECT_EQ(all.fill(crs), ReadStatus::kEnd);
      std::vector<Record> records;
      for (std::size_t i = 0; i < all.size(); ++i) records.push_back({std::string(all[i]), all.line(i)});
      // Inside the quotes the line ends stay as they stand, the CR in front
      // of a CR LF a character of its own.
      EXPECT_EQ(records, (std::vector<Record>{{"A,1\r", 2}, {"B,2\r", 4}, {"C,\"x\r\r\n\ny\"", 6}}));
    }
  }
  // A block of no room still takes a record.
  DelimitedReader again(std::make_unique<MemorySource>("a\nb\n", 1));
  RecordBlock one(0);
  EXPECT_EQ(one.fill(again), ReadStatus::kLine);
  EXPECT_EQ(one.size(), 1u);
}

}  // namespace
}  // namespace tollvane
