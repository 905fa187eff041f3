// Fuzz target for reading a delimited list (a CSV or TSV export), the input
// that comes from outside: the records of the delimited reader, the header,
// each data line read by the header's layout, the classic fields, the
// earlier-list read into the table with the findings of --check, and the
// code index over its whole codes. The first input byte sets the chunks in
// which the second reading's source delivers the bytes and the lines of the
// earlier list's blocks; the rest is the list. What must hold for every
// input: the records are the same whether the bytes come at once or a few
// at a time; they begin on increasing lines and none is blank; every text
// is well-formed UTF-8 of at most kMaxFieldText bytes; the classic fields
// are terminated, at most 10 and 20 bytes, and zero-filled; a line has
// fewer fields than the header exactly when it says so, and a price it
// finds fault with is NaN; the table holds what the lines read as; the
// findings name lines that records begin on, in order, at most 100 of them,
// and the count of lines with findings agrees; every code is found at the
// first slot that holds it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/reference.h"
#include "lists/code_index.h"
#include "lists/delimited_line.h"
#include "lists/delimited_reader.h"
#include "lists/line_scan.h"
#include "lists/record_check.h"
#include "lists/share_table.h"
#include "platform/text_encoding.h"
#include "run/earlier_list_read.h"
#include "support/streams.h"

namespace tollvane::fuzz {
namespace {

struct Record {
  std::string bytes;
  std::size_t line;
};

struct Records {
  std::string header;
  std::vector<Record> data;
  bool unclosedQuote = false;
};

// The header, then the data records by the header's delimiter.
Records readRecords(std::string_view list, std::size_t chunk) {
  DelimitedReader reader(testing::sourceOf(list, chunk));
  Records records;
  std::size_t line = 0;
  const ReadStatus status = reader.readRecord(records.header, line);
  check(status != ReadStatus::kError, [] { return "a memory source failed"; });
  if (status == ReadStatus::kEnd) return records;
  check(line >= 1, [] { return "the header begins on line 0"; });
  reader.setDelimiter(readHeader(records.header).delimiter);
  std::size_t previous = line;
  for (;;) {
    Record record;
    const ReadStatus next = reader.readRecord(record.bytes, record.line);
    check(next != ReadStatus::kError, [] { return "a memory source failed"; });
    if (next == ReadStatus::kEnd) break;
    check(record.line > previous, [&] { return "record on line " + std::to_string(record.line) + " after line " +
                                               std::to_string(previous); });
    previous = record.line;
    records.data.push_back(std::move(record));
    records.unclosedQuote = reader.unclosedQuote();
  }
  std::string more;
  check(reader.readRecord(more, line) == ReadStatus::kEnd && more.empty(),
        [] { return "a record after the end"; });
  return records;
}

void checkSameRecords(const Records& once, const Records& chunked, std::size_t chunk) {
  const auto describe = [&](const std::string& what) {
    return "chunks of " + std::to_string(chunk) + ": " + what;
  };
  check(once.header == chunked.header,
        [&] { return describe("header " + escaped(chunked.header) + ", at once " + escaped(once.header)); });
  check(once.data.size() == chunked.data.size(), [&] {
    return describe(std::to_string(chunked.data.size()) + " records, at once " + std::to_string(once.data.size()));
  });
  for (std::size_t i = 0; i < once.data.size(); ++i) {
    check(once.data[i].bytes == chunked.data[i].bytes && once.data[i].line == chunked.data[i].line, [&] {
      return describe("record " + std::to_string(i + 1) + " " + escaped(chunked.data[i].bytes) + " on line " +
                      std::to_string(chunked.data[i].line) + ", at once " + escaped(once.data[i].bytes) +
                      " on line " + std::to_string(once.data[i].line));
    });
  }
  check(once.unclosedQuote == chunked.unclosedQuote, [&] { return describe("the unclosed quote differs"); });
}

bool isBlank(std::string_view record, char delimiter) {
  return std::all_of(record.begin(), record.end(),
                     [&](char c) { return c == ' ' || (c == '\t' && delimiter != '\t'); });
}

void checkText(std::string_view text, const std::string& what) {
  check(text.size() <= kMaxFieldText && isUtf8(text),
        [&] { return what + " " + escaped(text) + " is too long or not UTF-8"; });
  check(text.empty() || (text.front() != ' ' && text.front() != '\t' && text.back() != ' ' && text.back() != '\t'),
        [&] { return what + " " + escaped(text) + " keeps blanks around it"; });
}

void checkClassicField(const char* field, std::size_t width, const std::string& what) {
  const std::size_t length = strnlen(field, width + 1);
  check(length <= width, [&] { return what + " is not terminated within its width"; });
  check(length == 0 || (field[length - 1] != ' ' && field[length - 1] != '\t'),
        [&] { return what + " keeps a trailing blank"; });
  for (std::size_t i = length; i <= width; ++i) {
    check(field[i] == '\0', [&] { return what + " is not zero-filled behind its text"; });
  }
}

struct LineRead {
  std::string code;
  std::string name;
  double price;
  std::uint8_t findings;
  char classicCode[kCodeWidth + 1];
  char classicName[kNameWidth + 1];
};

LineRead checkLine(const Record& record, const DelimitedLayout& layout) {
  const auto describe = [&](const std::string& what) {
    return "line " + std::to_string(record.line) + " " + escaped(record.bytes) + ": " + what;
  };
  check(!isBlank(record.bytes, layout.delimiter), [&] { return describe("a blank record"); });
  std::vector<char> texts(kLineTextRoom);
  const DelimitedLine line = readDelimitedLine(record.bytes, layout, texts.data());
  checkText(line.code, describe("code"));
  checkText(line.name, describe("name"));
  check(line.textBytes <= kLineTextRoom, [&] { return describe("texts beyond their room"); });
  check(line.fields >= 1 && ((line.findings & kFewerFields) != 0) == (line.fields < layout.columns),
        [&] { return describe(std::to_string(line.fields) + " fields and findings " + std::to_string(line.findings)); });
  if (line.findings & (kUnreadablePrice | kMisplacedSeparator)) {
    check(std::isnan(line.price), [&] { return describe("a price found fault with is not NaN"); });
  }
  check((line.findings & kUnclosedQuote) == 0, [&] { return describe("the line tells of an unclosed quote"); });
  if (layout.nameColumn == DelimitedLayout::kNoColumn) {
    check(line.name.empty(), [&] { return describe("a name without a name column"); });
  }

  // The same line read again, into texts of other bytes, reads the same.
  std::vector<char> other(kLineTextRoom, '\x55');
  const DelimitedLine again = readDelimitedLine(record.bytes, layout, other.data());
  check(again.code == line.code && again.name == line.name && sameDouble(again.price, line.price) &&
            again.findings == line.findings && again.fields == line.fields,
        [&] { return describe("reads differently a second time"); });

  LineRead read{std::string(line.code), std::string(line.name), line.price, line.findings, {}, {}};
  std::memset(read.classicCode, '#', sizeof read.classicCode);
  std::memset(read.classicName, '#', sizeof read.classicName);
  const std::size_t nameLength = classicFields(line, read.classicCode, read.classicName);
  checkClassicField(read.classicCode, kCodeWidth, describe("classic code"));
  checkClassicField(read.classicName, kNameWidth, describe("classic name"));
  check(nameLength == strnlen(read.classicName, kNameWidth + 1), [&] { return describe("the name's length"); });
  // A code that code page 850 holds whole, in at most ten characters, is
  // its own classic code.
  char exact[kCodeWidth];
  std::size_t exactSize = 0;
  if (utf8ToCodePage850Exactly(line.code, kCodeWidth, exact, exactSize) &&
      std::memchr(exact, '\0', exactSize) == nullptr) {
    check(std::string_view(read.classicCode) == std::string_view(exact, exactSize),
          [&] { return describe("classic code " + escaped(read.classicCode)); });
  }
  return read;
}

struct CollectedFindings final : FindingSink {
  struct Finding {
    std::size_t line;
    std::string text;
  };
  void finding(std::size_t line, std::string_view text) override { found.push_back({line, std::string(text)}); }
  void moreFindings(std::size_t count) override {
    more += count;
    ++moreCalls;
  }
  std::vector<Finding> found;
  std::size_t more = 0;
  std::size_t moreCalls = 0;
};

void checkEarlierList(std::string_view list, const Records& records, const DelimitedLayout& layout,
                      const std::vector<LineRead>& lines, std::size_t blockReads) {
  CollectedFindings findings;
  RecordCheck recordCheck(ListCheck::List::kEarlier, findings);
  recordCheck.setLayout(layout);
  DelimitedReader reader(testing::sourceOf(list, 4096));
  std::string header;
  std::size_t line = 0;
  reader.readRecord(header, line);
  reader.setDelimiter(layout.delimiter);
  ShareTable table;
  const EarlierListResult result = readEarlierList(reader, layout, table, {}, blockReads, &recordCheck);
  check(result.readOk && result.entryCount == lines.size(), [&] {
    return "earlier list: " + std::to_string(result.entryCount) + " entries, expected " + std::to_string(lines.size());
  });
  for (std::size_t slot = 1; slot <= lines.size(); ++slot) {
    const LineRead& expected = lines[slot - 1];
    const ShareRecord& entry = table[slot];
    const FullText& full = table.fullText(slot);
    check(full.code() == expected.code && full.name() == expected.name &&
              std::memcmp(entry.code, expected.classicCode, sizeof entry.code) == 0 &&
              std::memcmp(entry.name, expected.classicName, sizeof entry.name) == 0 &&
              sameDouble(entry.earlierPrice, expected.price),
          [&] { return "earlier slot " + std::to_string(slot) + " differs from its line"; });
  }

  std::vector<CodeIndex::RepeatedCode> repeats;
  CodeIndex index(result.entryCount);
  index.add(table, &repeats);
  std::map<std::string, std::size_t> firstSlots;
  std::size_t repeated = 0;
  std::set<std::size_t> linesExpected;
  for (std::size_t slot = 1; slot <= lines.size(); ++slot) {
    const auto inserted = firstSlots.emplace(lines[slot - 1].code, slot);
    const std::size_t firstSlot = inserted.first->second;
    const bool added = inserted.second;
    if (!added) ++repeated;
    const std::uint8_t own = lines[slot - 1].findings |
                             (slot == lines.size() && records.unclosedQuote ? kUnclosedQuote : 0);
    if (own != 0 || !added) linesExpected.insert(records.data[slot - 1].line);
    const CodeIndex::Match match = index.find(lines[slot - 1].code, table);
    check(match.slot == firstSlot && sameDouble(match.earlierPrice, lines[firstSlot - 1].price), [&] {
      return "code " + escaped(lines[slot - 1].code) + " found at slot " + std::to_string(match.slot) +
             ", first at " + std::to_string(firstSlot);
    });
  }
  check(repeats.size() == repeated, [&] { return std::to_string(repeats.size()) + " repeated codes"; });
  recordCheck.addRepeatedCodes(repeats, table);
  recordCheck.finish();

  check(recordCheck.linesWithFindings() == linesExpected.size(), [&] {
    return std::to_string(recordCheck.linesWithFindings()) + " lines with findings, expected " +
           std::to_string(linesExpected.size());
  });
  check(findings.found.size() <= ListCheck::kMaxFindings && findings.moreCalls <= 1 &&
            (findings.moreCalls == 0) == (findings.more == 0),
        [] { return "more findings than the limit, or a wrong count"; });
  std::size_t previous = 0;
  std::set<std::size_t> linesFound;
  for (const CollectedFindings::Finding& finding : findings.found) {
    const bool printable = !finding.text.empty() && std::all_of(finding.text.begin(), finding.text.end(), [](char c) {
      return c >= ' ' && c < 0x7F;
    });
    check(finding.line >= previous && linesExpected.count(finding.line) == 1 && printable,
          [&] { return "finding on line " + std::to_string(finding.line) + " " + escaped(finding.text); });
    previous = finding.line;
    linesFound.insert(finding.line);
  }
  if (findings.more == 0) {
    check(linesFound == linesExpected, [] { return "a line with findings has none written"; });
  }
}

}  // namespace
}  // namespace tollvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tollvane;
  using namespace tollvane::fuzz;
  if (size == 0) return 0;
  const unsigned selector = data[0];
  const std::string_view list(reinterpret_cast<const char*>(data) + 1, size - 1);

  const Records once = readRecords(list, list.size() + 1);
  const std::size_t chunk = 1 + selector % 8;
  checkSameRecords(once, readRecords(list, chunk), chunk);
  if (once.header.empty() && once.data.empty()) return 0;

  const DelimitedLayout layout = readHeader(once.header);
  check(layout.columns >= 1 && (layout.delimiter == '\t' || layout.delimiter == ';' || layout.delimiter == ','),
        [] { return "a layout without columns or delimiter"; });
  // The earlier list needs its code and price columns, as a run does.
  if (layout.codeColumn == DelimitedLayout::kNoColumn || layout.priceColumn == DelimitedLayout::kNoColumn) return 0;
  std::vector<LineRead> lines;
  for (const Record& record : once.data) lines.push_back(checkLine(record, layout));
  checkEarlierList(list, once, layout, lines, 1 + selector / 8 % 4);
  return 0;
}
