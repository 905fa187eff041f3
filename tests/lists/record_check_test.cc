// Tests of the findings of --check for a delimited list: each kind on a
// small list, the lines they name where records span lines or blank lines
// are skipped, the repeated codes of the earlier list among its other
// findings, the count of lines with findings and the limit on their number.
#include "lists/record_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lists/code_index.h"
#include "lists/delimited_reader.h"
#include "run/earlier_list_read.h"
#include "support/streams.h"

namespace tollvane {
namespace {

using List = ListCheck::List;

// Puts findings and the closing count into one list of strings in the order they arrive, so that a
// single comparison checks the texts, the line numbers, the order and the place of the count.
struct CollectedFindings final : FindingSink {
  void finding(std::size_t line, std::string_view text) override {
    lines.push_back(std::to_string(line) + ": " + std::string(text));
  }
  void moreFindings(std::size_t count) override { lines.push_back(std::to_string(count) + " more"); }
  std::vector<std::string> lines;
};

// The two figures differ when a line has several findings, so each is checked on its own.
struct Checked {
  std::vector<std::string> findings;
  std::size_t linesWithFindings;
};

// The findings of `bytes` as a run gets them: for the earlier list, read
// into the table in blocks of `blockReads` and its repeated codes added; for
// the later list, each record read and told in turn.
Checked check(List list, const std::string& bytes, std::size_t blockReads = kEarlierBlockReads) {
  CollectedFindings sink;
  RecordCheck check(list, sink);
  // Three bytes per read, so that records, quoted fields and line ends are split between reads of
  // the stream.
  DelimitedReader reader(std::make_unique<testing::MemorySource>(bytes, 3));
  std::string header;
  std::size_t line = 0;
  // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so does not
  // compile in a function that returns one.
  EXPECT_EQ(reader.readRecord(header, line), ReadStatus::kLine);
  const DelimitedLayout layout = readHeader(header);
  // The header is read before the delimiter is known, as the delimiter is taken from the header
  // itself. Both the reader and the check get the layout before the first record behind the
  // header.
  reader.setDelimiter(layout.delimiter);
  check.setLayout(layout);
  if (list == List::kEarlier) {
    ShareTable table;
    const EarlierListResult earlier = readEarlierList(reader, layout, table, {}, blockReads, &check);
    EXPECT_TRUE(earlier.readOk);
    // Repeated codes are known only once the whole list is in the table and the index is built
    // from it. They are added after the findings of the reading and before finish(), yet the sink
    // is expected to get both kinds in line order.
    std::vector<CodeIndex::RepeatedCode> repeats;
    CodeIndex index(earlier.entryCount);
    index.add(table, &repeats);
    check.addRepeatedCodes(repeats, table);
  } else {
    std::string record;
    // One buffer serves every record: only the finding bits of the result are used, so the next
    // record may overwrite the texts.
    std::vector<char> texts(kLineTextRoom);
    while (reader.readRecord(record, line) == ReadStatus::kLine) {
      std::uint8_t findings = readDelimitedLine(record, layout, texts.data()).findings;
      if (reader.unclosedQuote()) findings |= kUnclosedQuote;
      check.onRecord(record, line, findings);
      record.clear();
    }
  }
  check.finish();
  return {sink.lines, check.linesWithFindings()};
}

struct Case {
  const char* what;
  std::string list;
  std::vector<std::string> findings;
  std::size_t linesWithFindings;
};

// EXPECT lets the remaining cases run after one that fails, and the trace names the failing one.
void checkCases(List list, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Checked checked = check(list, c.list);
    EXPECT_EQ(checked.findings, c.findings);
    EXPECT_EQ(checked.linesWithFindings, c.linesWithFindings);
  }
}

TEST(RecordCheck, FindsWhatIsNotReadAsItLooks) {
  const std::vector<Case> cases = {
      {"a clean list", "code,name,price\nA,x,1\nB,\"y, z\",\"1,234.5\"\nC,,\n", {}, 0},
      {"fewer fields", "code,name,price\nA,x\nB\nC,y,1\n",
       {"2: 2 fields where the header has 3: the missing ones read as empty",
        "3: 1 field where the header has 3: the missing ones read as empty"},
       2},
      {"more fields are no finding", "code,price\nA,1,2,3\n", {}, 0},
      {"a price that is no number", "code;name;price\nA;x;n/a\nB;y;\"\"\"q\"\"\"\n",
       {"2: price \"n/a\" is not a number: read as nan", "3: price \"\\\"q\\\"\" is not a number: read as nan"}, 2},
      {"the price as it stands, blanks around it removed", "code,price\nA,  \"12 EUR\"  \n",
       {"2: price \"12 EUR\" is not a number: read as nan"}, 1},
      {"a decimal comma in a comma list", "code,price\nA,\"12,50\"\n",
       {"2: price \"12,50\" is read as nan: its \",\" is not between groups of three digits (the decimal mark "
        "of this list is \".\")"},
       1},
      {"a decimal point in a semicolon list", "code;price\nA;12.50\n",
       {"2: price \"12.50\" is read as nan: its \".\" is not between groups of three digits (the decimal mark "
        "of this list is \",\")"},
       1},
      {"a blank not between groups of three", "code\tprice\nA\t12 50\n",
       {"2: price \"12 50\" is read as nan: its \" \" is not between groups of three digits"}, 1},
      {"an apostrophe", "code\tprice\nA\t1'23.5\n",
       {"2: price \"1'23.5\" is read as nan: its \"'\" is not between groups of three digits"}, 1},
      {"a no-break space", "code;price\nA;12\xC2\xA0" "50\n",
       {"2: price \"12\\xC2\\xA050\" is read as nan: its \"\\xC2\\xA0\" is not between groups of three digits"}, 1},
      {"a no-break space in Windows-1252, quoted as it stands", "code;price\nA;12\xA0" "50\n",
       {"2: price \"12\\xA050\" is read as nan: its \"\\xA0\" is not between groups of three digits"}, 1},
      // Of several separators, the one that is out of place.
      {"the second group short", "code,price\nA,\"1,234,56\"\n",
       {"2: price \"1,234,56\" is read as nan: its \",\" is not between groups of three digits (the decimal mark "
        "of this list is \".\")"},
       1},
      {"a blank behind points", "code;price\nA;1.234 567,5\n",
       {"2: price \"1.234 567,5\" is read as nan: its \" \" is not between groups of three digits"}, 1},
      {"a point behind blanks", "code;price\nA;1 234.567,5\n",
       {"2: price \"1 234.567,5\" is read as nan: its \".\" is not between groups of three digits (the decimal "
        "mark of this list is \",\")"},
       1},
      {"several findings on one line", "code,name,price\nA,x\nB,\"y\n",
       {"2: 2 fields where the header has 3: the missing ones read as empty",
        "3: a quote is not closed: the rest of the list is read as part of this line",
        "3: 2 fields where the header has 3: the missing ones read as empty"},
       2},
      {"a quote not closed with a full line", "code,name,price\nA,\"x\nB,y,1\n",
       {"2: a quote is not closed: the rest of the list is read as part of this line",
        "2: 2 fields where the header has 3: the missing ones read as empty"},
       1},
      {"an empty price is no finding", "code,price\nA,\nB,\"\"\nC,  \n", {}, 0},
  };
  // Both lists must give the same findings although check() reads them in different ways. This
  // holds only while no case repeats a code, which would add a finding for the earlier list alone.
  checkCases(List::kEarlier, cases);
  checkCases(List::kLater, cases);
}

TEST(RecordCheck, NamesTheLineARecordBeginsOn) {
  const std::string list =
      "\n"
      "code,name,price\n"
      "A,\"two\nlines\",x\n"
      "\n"
      "   \n"
      "B,y\n"
      "C,\"three\n\nlines\",1\n"
      "D,z,?\n";
  const std::vector<std::string> findings = {
      "3: price \"x\" is not a number: read as nan",
      "7: 2 fields where the header has 3: the missing ones read as empty",
      "11: price \"?\" is not a number: read as nan",
  };
  EXPECT_EQ(check(List::kLater, list).findings, findings);
  EXPECT_EQ(check(List::kEarlier, list).findings, findings);
}

TEST(RecordCheck, PutsTheEarlierListsRepeatedCodesAmongItsFindings) {
  const std::string isin = "US0378331005";
  const std::string list =
      "code,name,price\n"                           // 1
      "A,first,1\n"                                 // 2
      "\xC3\x89T\xC3\x89,accented,1\n"              // 3
      + isin + ",long,1\n"                          // 4
      "A,\"again\nover two lines\",x\n"             // 5
      "\n"                                          // 7
      "US0378331099,another long code,1\n"          // 8
      "\xC9T\xC9,accented in Windows-1252\n"        // 9
      + isin + ",long again,1\n"                    // 10
      "a,lower case is another code,1\n"            // 11
      "\"A \",blanks around are not part of it,1\n"  // 12
      "Z,last,1,extra\n";                           // 13
  const std::vector<std::string> findings = {
      "5: price \"x\" is not a number: read as nan",
      "5: code A is also on line 2; only line 2 is matched",
      "9: 2 fields where the header has 3: the missing ones read as empty",
      "9: code \"\\xC3\\x89T\\xC3\\x89\" is also on line 3; only line 3 is matched",
      "10: code " + isin + " is also on line 4; only line 4 is matched",
      "12: code A is also on line 2; only line 2 is matched",
  };
  // Blocks of one and two lines, so that a record's slot and its line lie
  // in different blocks from the first of its code.
  for (const std::size_t blockReads : {std::size_t{1}, std::size_t{2}, kEarlierBlockReads}) {
    SCOPED_TRACE(blockReads);
    const Checked checked = check(List::kEarlier, list, blockReads);
    EXPECT_EQ(checked.findings, findings);
    EXPECT_EQ(checked.linesWithFindings, 4u) << "a line with a finding and a repeated code counts once";
  }
  // The later list's repeated codes are matched each time: no finding.
  EXPECT_EQ(check(List::kLater, "code,price\nA,1\nA,2\n").findings, std::vector<std::string>{});
}

TEST(RecordCheck, WritesAtMostAHundredFindingsAndCountsTheRest) {
  std::string list = "code,name,price\n";
  for (int i = 0; i < 120; ++i) list += "C" + std::to_string(i) + ",short\n";
  // These lines, 122 to 136, have all three fields, so their only possible finding is the repeated
  // code.
  for (int i = 0; i < 15; ++i) list += "C" + std::to_string(i) + ",again,1\n";
  std::vector<std::string> later;
  for (int line = 2; line <= 101; ++line) {
    later.push_back(std::to_string(line) + ": 2 fields where the header has 3: the missing ones read as empty");
  }
  // Copied before the closing count is added, since the two lists share the hundred findings but
  // not the number left over: 120 - 100 = 20 for the later list, 120 + 15 - 100 = 35 for the
  // earlier one.
  std::vector<std::string> earlier = later;
  later.push_back("20 more");
  // The earlier list's repeated codes come after all of its short lines:
  // they are among those not written.
  earlier.push_back("35 more");
  const Checked checkedLater = check(List::kLater, list);
  EXPECT_EQ(checkedLater.findings, later);
  // The limit applies to the findings written, not to this count, which takes in the lines beyond
  // the hundredth as well.
  EXPECT_EQ(checkedLater.linesWithFindings, 120u);
  const Checked checkedEarlier = check(List::kEarlier, list);
  EXPECT_EQ(checkedEarlier.findings, earlier);
  EXPECT_EQ(checkedEarlier.linesWithFindings, 135u);
}

}  // namespace
}  // namespace tollvane
