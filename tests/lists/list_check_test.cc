// Tests of the findings of --check: each kind of finding on a small list,
// a clean list that gives none, the order of the findings, the limit on
// their number, and that what a finding quotes is what the walk leaves in
// slot 0.
#include "lists/list_check.h"

#include <gtest/gtest.h>

#include <charconv>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "run/earlier_list_read.h"
#include "support/later_list_reader.h"
#include "support/quote_lines.h"
#include "support/streams.h"

namespace tollvane {
namespace {

using List = ListCheck::List;
using testing::LaterListReader;
using testing::quoteLine;

// The findings as "LINE: text", and the count of those not written as
// "N more".
struct CollectedFindings final : FindingSink {
  void finding(std::size_t line, std::string_view text) override {
    lines.push_back(std::to_string(line) + ": " + std::string(text));
  }
  void moreFindings(std::size_t count) override { lines.push_back(std::to_string(count) + " more"); }
  std::vector<std::string> lines;
};

// The findings of `bytes` as the run gets them for its earlier list: read
// into the table, indexed, its repeated codes added.
std::vector<std::string> earlierFindings(const std::string& bytes, std::size_t chunk) {
  CollectedFindings sink;
  ListCheck check(List::kEarlier, sink);
  ShareTable table;
  LineReader reader(std::make_unique<testing::MemorySource>(bytes, chunk));
  const EarlierListResult earlier = readEarlierList(reader, table, {}, kEarlierBlockReads, &check);
  EXPECT_TRUE(earlier.readOk);
  std::vector<CodeIndex::RepeatedCode> repeats;
  CodeIndex index(earlier.entryCount);
  index.add(table, &repeats);
  check.addRepeatedCodes(repeats, table);
  check.finish();
  return sink.lines;
}

// The findings of `bytes` walked as the later list.
std::vector<std::string> laterFindings(const std::string& bytes, std::size_t chunk) {
  CollectedFindings sink;
  ListCheck check(List::kLater, sink);
  LineReader reader(std::make_unique<testing::MemorySource>(bytes, chunk));
  LaterListReader later(reader, &check);
  while (later.readLine() == ReadStatus::kLine) {
  }
  check.finish();
  return sink.lines;
}

std::vector<std::string> findings(List list, const std::string& bytes, std::size_t chunk = 4096) {
  return list == List::kEarlier ? earlierFindings(bytes, chunk) : laterFindings(bytes, chunk);
}

struct Case {
  const char* name;
  List list;
  std::string bytes;
  std::vector<std::string> findings;
};

void checkCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Read in small pieces too: the reader's other path gives the same reads.
    for (std::size_t chunk : {4096u, 7u}) {
      SCOPED_TRACE(std::string(c.name) + (c.list == List::kEarlier ? ", earlier list" : ", later list") +
                   ", chunk " + std::to_string(chunk));
      EXPECT_EQ(findings(c.list, c.bytes, chunk), c.findings);
    }
  }
}

const std::string kHarbour = quoteLine("HBH", "HARBOUR HOLDING", "12.5");
// A line of the code `code`, a name and a price.
std::string codeListLine(const std::string& code) { return quoteLine(code, "NAME", "1"); }
const std::string kNul(1, '\0');

TEST(ListCheck, FindsNothingInAListThatReadsAsItLooks) {
  const std::string list =
      kHarbour + quoteLine("NSH", "NORDIC SHIPPING", "3.2") + quoteLine(" LEAD", "NAME & <CO>", "+7") +
      quoteLine("CP850", "M\x9A" "LLER \x81\xA2\x9C", "-0.5") + quoteLine("LEADBYTE", "AB\xC3X", "1") +
      quoteLine("EXP", "EXPONENT", "1.5e3") + quoteLine("UNIT", "WITH UNIT", "12.50 EUR") +
      quoteLine("INF", "INFINITE", "inf") + quoteLine("NAN", "NOT A NUMBER", "NaN") +
      quoteLine("WIDE", "ABCDEFGHIJKLMNOPQRST", "1") + quoteLine("BLANKS  ", "TRAILING   ", "  2.5  ") +
      quoteLine("TABPRICE", "TAB IN PRICE", "\t3") + quoteLine("CR", "CR IN PRICE", "4\r") +
      quoteLine("LONGEST", "126 CHARACTERS", std::string(96, '1')) + "LAST      LAST LINE           9\x1A";
  checkCases({
      {"every kind of ordinary line", List::kEarlier, list, {}},
      {"every kind of ordinary line", List::kLater, list, {}},
      {"an empty list", List::kLater, "", {}},
      {"127 characters at the end, without line end", List::kLater, kHarbour + std::string(127, '7'), {}},
  });
}

TEST(ListCheck, ShortLines) {
  checkCases({
      {"the name keeps the end of the name before", List::kLater, kHarbour + "XYZ       SHORT NAME\r\n",
       {"2: short line: its name keeps \"DING\" from line 1", "2: no price: keeps 12.5, the price of line 1"}},
      {"the earlier list keeps nothing", List::kEarlier, kHarbour + "XYZ       SHORT NAME\r\n",
       {"2: short line: the line end is part of its name", "2: no price: read as 0"}},
      {"a short line keeps what the one before kept", List::kLater,
       kHarbour + "XYZ       SHORT NAME\r\n" + "Q         SHORT\r\n",
       {"2: short line: its name keeps \"DING\" from line 1", "2: no price: keeps 12.5, the price of line 1",
        "3: short line: its name keeps \"NAME\\nDING\" from line 2", "3: no price: keeps 12.5, the price of line 2"}},
      {"a code alone keeps the rest of the code and the whole name", List::kLater,
       quoteLine("HARBHOLD", "HARBOUR HOLDING", "12.5") + "AB\r\n",
       {"2: short line: its code keeps \"BHOLD\" and its name keeps \"HARBOUR HOLDING\" from line 1",
        "2: no price: keeps 12.5, the price of line 1"}},
      {"a code alone in the earlier list", List::kEarlier, kHarbour + "AB\r\n",
       {"2: short line: the line end is part of its code", "2: no price: read as 0"}},
      {"nine characters: the line end is the code's tenth", List::kLater, kHarbour + "ABCDEFGHI\r\n",
       {"2: short line: the line end is part of its code and its name keeps \"HARBOUR HOLDING\" from line 1",
        "2: no price: keeps 12.5, the price of line 1"}},
      {"ten characters: the line end is the name's first", List::kLater, kHarbour + "ABCDEFGHIJ\r\n",
       {"2: short line: its name keeps \"ARBOUR HOLDING\" from line 1",
        "2: no price: keeps 12.5, the price of line 1"}},
      {"29 characters: the line end is the name's last", List::kLater,
       kHarbour + "ABC       ALPHA BETA GAMMA DE\r\n",
       {"2: short line: the line end is part of its name", "2: no price: keeps 12.5, the price of line 1"}},
      {"the first line has nothing to keep", List::kLater, "AB\r\n" + kHarbour,
       {"1: short line: the line end is part of its code", "1: no price: read as 0"}},
      {"the last line without line end keeps nothing of a shorter name", List::kLater,
       quoteLine("X", "ALPHA", "1") + "ABC       SHORT", {"2: no price: keeps 1, the price of line 1"}},
      {"a TAB-separated line", List::kLater, kHarbour + "ABC\tALPHA\t12.5\r\n",
       {"2: TAB in column 4: counted as one column, not as a move to a tab stop",
        "2: short line: its name keeps \"UR HOLDING\" from line 1", "2: no price: keeps 12.5, the price of line 1"}},
  });
}

TEST(ListCheck, BlankLines) {
  checkCases({
      {"earlier", List::kEarlier, kHarbour + "\r\n",
       {"2: blank line: read as an entry without code, name or price"}},
      {"later, first", List::kLater, "\r\n" + kHarbour,
       {"1: blank line: read as an entry without code, name or price"}},
      {"later, after a line", List::kLater, kHarbour + "\r\n" + "\r\n",
       {"2: blank line: read as an entry with the name and price of line 1",
        "3: blank line: read as an entry with the name and price of line 2"}},
  });
}

TEST(ListCheck, Prices) {
  checkCases({
      {"a decimal comma", List::kEarlier, quoteLine("A", "ALPHA", "12,50"),
       {"1: price \"12,50\" is read as 12 (a decimal comma?)"}},
      {"a thousands separator", List::kEarlier, quoteLine("B", "BETA", "1,234.50"),
       {"1: price \"1,234.50\" is read as 1 (a thousands separator?)"}},
      {"a negative decimal comma", List::kLater, quoteLine("C", "GAMMA", "-0,5"),
       {"1: price \"-0,5\" is read as -0 (a decimal comma?)"}},
      {"a comma without digits behind it is text after the number", List::kLater, quoteLine("D", "DELTA", "12, 13"),
       {}},
      {"not a number, earlier", List::kEarlier, quoteLine("N", "NO PRICE", "n/a"),
       {"1: price \"n/a\" is not a number: read as 0"}},
      {"not a number, later", List::kLater, kHarbour + quoteLine("N", "NO PRICE", "n/a"),
       {"2: price \"n/a\" is not a number: keeps 12.5, the price of line 1"}},
      {"an exponent letter without digits", List::kLater, quoteLine("E", "EURO", "12.50EUR") + quoteLine("F", "F", "."),
       {"1: price \"12.50EUR\" is not a number: read as 0",
        "2: price \".\" is not a number: keeps 0, the price of line 1"}},
      {"a long word is cut", List::kEarlier, quoteLine("L", "LONG WORD", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
       {"1: price \"ABCDEFGHIJKLMNOPQRST\"... is not a number: read as 0"}},
      {"no price behind the name", List::kLater, kHarbour + quoteLine("ABC", "ALPHA", "   "),
       {"2: no price: keeps 12.5, the price of line 1"}},
      // The price kept is the last one read, however it was written.
      {"the price kept", List::kLater,
       quoteLine("P", "PLAIN", "0.10") + quoteLine("Q", "NONE", "") + quoteLine("X", "EXPONENT", "2e3") +
           quoteLine("Y", "NONE", "") + quoteLine("U", "UNIT", "+7.25 EUR") + quoteLine("Z", "NONE", "x"),
       {"2: no price: keeps 0.1, the price of line 1", "4: no price: keeps 2000, the price of line 3",
        "6: price \"x\" is not a number: keeps 7.25, the price of line 5"}},
  });
}

// Nearly every line takes a quick route that finds nothing and keeps its
// price for later; every other line is tested step by step. Each price
// here is followed by a line without one, which tells the price kept.
TEST(ListCheck, KeepsThePriceOfAnOrdinaryLine) {
  struct Price {
    const char* text;
    const char* kept;  // null: the price line has a finding of its own
    const char* finding;
  };
  const Price prices[] = {
      {"1.5", "1.5", nullptr},
      {"     12.345", "12.345", nullptr},
      {"1234567890.12345", "1234567890.12345", nullptr},    // 16 characters, the most of the quick route
      {" 1234567890.12345", "1234567890.12345", nullptr},   // 17
      {"            0012", "12", nullptr},
      {"9999999999999999", "1e+16", nullptr},
      {"5.", "5", nullptr},
      {"-1.5", "-1.5", nullptr},
      {"+2", "2", nullptr},
      {".5", "0.5", nullptr},
      {"1.2.3", "1.2", nullptr},
      {"1 2", "1", nullptr},
      {"1 . 2", "1", nullptr},
      {".", nullptr, "price \".\" is not a number: keeps 0, the price of line 0"},
      {"1e5", "100000", nullptr},
      {"7x", "7", nullptr},
      {"1,5", "1", "price \"1,5\" is read as 1 (a decimal comma?)"},
      {"1e", nullptr, "price \"1e\" is not a number: keeps 0, the price of line 0"},
      {"    ", nullptr, "no price: keeps 0, the price of line 0"},
  };
  for (const Price& price : prices) {
    SCOPED_TRACE(std::string("[") + price.text + "]");
    std::vector<std::string> expected;
    if (price.finding != nullptr) expected.push_back(std::string("2: ") + price.finding);
    if (price.kept != nullptr) {
      expected.push_back(std::string("3: no price: keeps ") + price.kept + ", the price of line 2");
    } else {
      expected.push_back("3: no price: keeps 0, the price of line 2");
    }
    // A first line whose price is 0, so that one kept from it shows.
    // The name's last column holds a digit, which is no part of the price.
    const std::string list = quoteLine("Z", "ZERO", "0") + quoteLine("P", "NAME THAT ENDS IN 99", price.text) +
                             quoteLine("N", "NONE", "");
    std::vector<std::string> lines = findings(List::kLater, list);
    for (std::string& line : lines) {
      const std::size_t at = line.find("line 0");
      if (at != std::string::npos) line.replace(at, 6, "line 1");
    }
    for (std::string& line : expected) {
      const std::size_t at = line.find("line 0");
      if (at != std::string::npos) line.replace(at, 6, "line 1");
    }
    EXPECT_EQ(lines, expected);
  }
}

TEST(ListCheck, RepeatedCodesOfTheEarlierList) {
  const std::string nines(97, '9');
  checkCases({
      {"the first one is matched", List::kEarlier,
       codeListLine("ABC") + codeListLine("DEF") + codeListLine("ABC") + codeListLine(" AB") + codeListLine(" AB") +
           "\r\n\r\n" + codeListLine("") + codeListLine("") + codeListLine("ABC"),
       {"3: code ABC is also on line 1; only line 1 is matched",
        "5: code \" AB\" is also on line 4; only line 4 is matched",
        "6: blank line: read as an entry without code, name or price",
        "7: blank line: read as an entry without code, name or price",
        "9: code \"\" is also on line 8; only line 8 is matched",
        "10: code ABC is also on line 1; only line 1 is matched"}},
      // The later part of a long line is an entry of its own, found by its
      // line's number.
      {"a long line's later part", List::kEarlier,
       quoteLine("LONG", "LONG LINE", nines + "PART      NAME      1") + quoteLine("PART", "AGAIN", "2") +
           quoteLine("LONG", "AGAIN", "3"),
       {"1: 148 characters: read as two lines", "2: code PART is also on line 1; only line 1 is matched",
        "3: code LONG is also on line 1; only line 1 is matched"}},
      {"no finding in the later list", List::kLater, codeListLine("ABC") + codeListLine("ABC"), {}},
  });
}

TEST(ListCheck, LongLines) {
  checkCases({
      {"140 characters", List::kLater, quoteLine("L", "LONG", std::string(110, '1')) + kHarbour,
       {"1: 140 characters: read as two lines"}},
      {"127 characters and the line end", List::kEarlier, quoteLine("L", "LONG", std::string(97, '1')) + "\r\n",
       {"1: 127 characters: read as two lines", "2: blank line: read as an entry without code, name or price"}},
      {"300 characters", List::kLater, quoteLine("L", "LONG", std::string(270, '1')),
       {"1: 300 characters: read as three lines"}},
      {"more than ten reads", List::kEarlier, quoteLine("L", "LONG", std::string(1300, '1')),
       {"1: 1330 characters: read as 11 lines"}},
      {"the last line, without line end", List::kLater, kHarbour + quoteLine("L", "LONG", std::string(110, '1')).substr(0, 140),
       {"2: 140 characters: read as two lines"}},
  });
}

TEST(ListCheck, Utf8Names) {
  const std::string cut = "ABC       " + std::string(19, 'A') + "\xC3\x9C 5\r\n";
  checkCases({
      {"earlier", List::kEarlier, quoteLine("M", "M\xC3\x9CLLER", "5"),
       {"1: the name looks like UTF-8; names are read as code page 850"}},
      {"later", List::kLater, kHarbour + quoteLine("M", "\xE2\x82\xAC EURO", "5"),
       {"2: the name looks like UTF-8; names are read as code page 850"}},
      // The price column then begins with the rest of the character.
      {"a character cut by the end of the name", List::kEarlier, cut,
       {"1: the name looks like UTF-8; names are read as code page 850",
        "1: price \"\\x9C\" is not a number: read as 0"}},
  });
}

TEST(ListCheck, ControlCharacters) {
  const std::string nulLine = "ZZZ" + kNul + "       NUL                  5\r\n";
  checkCases({
      {"a NUL ends the line", List::kLater, kHarbour + nulLine,
       {"2: NUL byte in column 4: the line is read as if it ended there",
        "2: short line: its name keeps \"HARBOUR HOLDING\" from line 1", "2: no price: keeps 12.5, the price of line 1"}},
      {"a NUL in the earlier list", List::kEarlier, kHarbour + nulLine,
       {"2: NUL byte in column 4: the line is read as if it ended there", "2: no price: read as 0"}},
      {"a NUL in a long line's first read", List::kEarlier,
       quoteLine("L", "LONG", std::string(19, '1') + kNul + std::string(90, '1')),
       {"1: 140 characters: read as two lines",
        "1: NUL byte in column 50: the line is read as if columns 50 to 127 were not there"}},
      {"a NUL in a long line's last read", List::kEarlier,
       quoteLine("L", "LONG", std::string(99, '1') + kNul + std::string(10, '1')),
       {"1: 140 characters: read as two lines", "1: NUL byte in column 130: the line is read as if it ended there"}},
      {"a Ctrl-Z line before the last line", List::kEarlier, kHarbour + "\x1A\r\n" + kHarbour,
       {"2: Ctrl-Z in column 1: read as a character, not as the end of the file",
        "2: short line: the line end is part of its code", "2: no price: read as 0",
        "3: code HBH is also on line 1; only line 1 is matched"}},
      {"a Ctrl-Z in a name", List::kLater, quoteLine("Z", "NAME\x1A" "END", "1"),
       {"1: Ctrl-Z in column 15: read as a character, not as the end of the file"}},
      {"a TAB in the code", List::kLater, quoteLine("T\tB", "TABBED", "1"),
       {"1: TAB in column 2: counted as one column, not as a move to a tab stop"}},
      // A line's findings in their order: its length, NUL, Ctrl-Z, TAB, then
      // what the scan made of its first read.
      {"all on one line", List::kLater,
       kHarbour + "A\t\x1A" + kNul + std::string(200, 'x') + "\r\n",
       {"2: 204 characters: read as two lines",
        "2: NUL byte in column 4: the line is read as if columns 4 to 127 were not there",
        "2: Ctrl-Z in column 3: read as a character, not as the end of the file",
        "2: TAB in column 2: counted as one column, not as a move to a tab stop",
        "2: short line: its name keeps \"HARBOUR HOLDING\" from line 1",
        "2: no price: keeps 12.5, the price of line 1"}},
  });
}

TEST(ListCheck, WritesTheFirstHundredFindingsAndCountsTheRest) {
  std::string later = kHarbour;
  for (int i = 0; i < 250; ++i) later += "\r\n";
  const std::vector<std::string> laterLines = findings(List::kLater, later);
  ASSERT_EQ(laterLines.size(), ListCheck::kMaxFindings + 1);
  EXPECT_EQ(laterLines[0], "2: blank line: read as an entry with the name and price of line 1");
  EXPECT_EQ(laterLines[99], "101: blank line: read as an entry with the name and price of line 100");
  EXPECT_EQ(laterLines[100], "150 more");

  // The earlier list's repeated codes, which the index finds after the
  // read, take their place among the other findings by line: each pair of
  // lines is a price with a comma, then its code once more.
  std::string earlier;
  for (int i = 0; i < 150; ++i) {
    const std::string code = "C" + std::to_string(i);
    earlier += quoteLine(code, "NAME", "1,5") + quoteLine(code, "NAME", "2");
  }
  const std::vector<std::string> earlierLines = findings(List::kEarlier, earlier);
  ASSERT_EQ(earlierLines.size(), ListCheck::kMaxFindings + 1);
  for (std::size_t i = 0; i < ListCheck::kMaxFindings; ++i) {
    SCOPED_TRACE(i);
    const std::size_t line = i + 1;
    EXPECT_EQ(earlierLines[i], line % 2 == 1 ? std::to_string(line) + ": price \"1,5\" is read as 1 (a decimal comma?)"
                                             : std::to_string(line) + ": code C" + std::to_string(i / 2) +
                                                   " is also on line " + std::to_string(line - 1) + "; only line " +
                                                   std::to_string(line - 1) + " is matched");
  }
  EXPECT_EQ(earlierLines[100], "200 more");
  // Exactly the limit: no count.
  std::string hundred = kHarbour;
  for (int i = 0; i < 100; ++i) hundred += "\r\n";
  EXPECT_EQ(findings(List::kLater, hundred).size(), ListCheck::kMaxFindings);
}

TEST(ListCheck, FinishesWhenItGoesWithoutFinish) {
  // A run that stops in the middle of a list still writes the findings of
  // the lines read, once; the last line's only when the check goes.
  CollectedFindings sink;
  {
    ListCheck check(List::kLater, sink);
    check.onRead("\n");
    check.onRead("AB\n");
    EXPECT_EQ(sink.lines, std::vector<std::string>{"1: blank line: read as an entry without code, name or price"});
  }
  EXPECT_EQ(sink.lines.size(), 3u);
  EXPECT_EQ(sink.lines.back(), "2: no price: keeps 0, the price of line 1");
  ListCheck finished(List::kLater, sink);
  finished.onRead("\n");
  finished.finish();
  finished.finish();
  EXPECT_EQ(sink.lines.size(), 4u);
}

TEST(ListCheck, AFindingWithoutMemoryIsNotWrittenAgain) {
  // A sink that refuses the first finding of line 2, as a full memory would.
  struct Refusing final : FindingSink {
    void finding(std::size_t line, std::string_view text) override {
      if (line == 2 && !refused) {
        refused = true;
        throw std::bad_alloc();
      }
      lines.push_back(std::to_string(line) + ": " + std::string(text));
    }
    void moreFindings(std::size_t count) override { lines.push_back(std::to_string(count) + " more"); }
    bool refused = false;
    std::vector<std::string> lines;
  } sink;
  {
    ListCheck check(List::kLater, sink);
    check.onRead("\n");
    check.onRead("AB\n");
    // Line 2's two findings go out as line 3 begins; the first fails.
    EXPECT_THROW(check.onRead("\n"), std::bad_alloc);
  }
  // Both are lost: the check's going writes neither again, and no empty one.
  EXPECT_EQ(sink.lines, std::vector<std::string>{"1: blank line: read as an entry without code, name or price"});
}

// What a short line's finding says the row keeps, and the price a line
// without one keeps, against what the walk leaves in slot 0 for that line:
// lines of every length and kind in a sequence drawn at random, since the
// check keeps slot 0 on its own, trimming the fields and converting the
// price only when a finding needs them.
TEST(ListCheck, QuotesWhatTheWalkLeavesInSlotZero) {
  std::mt19937 random(20240315);
  auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
  const std::vector<std::string> prices = {"12.5", "", "n/a", "2e3", "1,5", "+0.125 EUR", "7"};
  const std::string alphabet = "AB  C";
  auto unescape = [](std::string text) {
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) {
      text.replace(at, 2, "\n");
    }
    return text;
  };
  // The text in quotes behind `what` in `finding`, if it is there.
  auto quotedAfter = [&](const std::string& finding, const std::string& what) -> std::optional<std::string> {
    const std::size_t at = finding.find(what + " \"");
    if (at == std::string::npos) return std::nullopt;
    const std::size_t begin = at + what.size() + 2;
    return unescape(finding.substr(begin, finding.find('"', begin) - begin));
  };

  std::size_t shortLines = 0;
  std::size_t keptPrices = 0;
  // Lists short enough that the limit on findings leaves them all.
  for (int round = 0; round < 200; ++round) {
    std::string list;
    std::vector<std::string> lines;  // as the reader delivers them: "\n" for CR LF
    for (int i = 0; i < 25; ++i) {
      std::string line;
      switch (pick(6)) {
        case 0:
        case 1: {
          std::string name;
          for (std::size_t n = pick(21); n > 0; --n) name += alphabet[pick(alphabet.size())];
          line = quoteLine(std::string(1 + pick(9), 'K'), name, prices[pick(prices.size())]);
          line.resize(line.size() - 2);
          break;
        }
        case 2:
        case 3:
          for (std::size_t n = pick(31); n > 0; --n) line += alphabet[pick(alphabet.size())];
          break;
        case 4:
          line = std::string(pick(300), 'L');
          if (!line.empty() && pick(2) == 0) line[pick(line.size())] = '\0';
          break;
        default:
          // A long line whose later part reads as a line of its own.
          line = std::string(127, 'L') + quoteLine("PART", "SECOND", prices[pick(prices.size())]);
          line.resize(line.size() - 2);
          break;
      }
      list += line + "\r\n";
      lines.push_back(line + "\n");
    }

    CollectedFindings sink;
    ListCheck check(List::kLater, sink);
    LineReader reader(std::make_unique<testing::MemorySource>(list, 4096));
    struct Row {
      std::string code;
      std::string name;
      double price;
    };
    std::vector<Row> rows;
    {
      LaterListReader later(reader, &check);
      while (later.readLine() == ReadStatus::kLine) {
        rows.push_back({later.line().code, later.line().name, later.line().price});
      }
    }
    check.finish();
    // The row of each line's first read, and that read's text.
    std::vector<Row> firstRows;
    std::vector<std::string> firstTexts;
    std::size_t read = 0;
    for (const std::string& line : lines) {
      firstRows.push_back(rows.at(read));
      const std::string first = line.substr(0, 127);
      firstTexts.push_back(first.substr(0, first.find('\0')));
      read += (line.size() + 126) / 127;
    }
    ASSERT_EQ(read, rows.size());
    ASSERT_LE(sink.lines.size(), ListCheck::kMaxFindings);

    for (const std::string& finding : sink.lines) {
      SCOPED_TRACE("round " + std::to_string(round) + ", " + finding);
      const std::size_t line = std::stoul(finding);
      const Row& row = firstRows.at(line - 1);
      const std::string& text = firstTexts.at(line - 1);
      if (finding.find(": short line: ") != std::string::npos) {
        ++shortLines;
        // The row's field is the line's own characters and what it keeps.
        const std::string ownCode = text.substr(0, 10);
        const std::string ownName = text.size() > 10 ? text.substr(10) : "";
        if (const auto code = quotedAfter(finding, "its code keeps")) {
          EXPECT_EQ(row.code, ownCode + *code);
        } else {
          EXPECT_LE(row.code.size(), ownCode.size());
        }
        if (const auto name = quotedAfter(finding, "its name keeps")) {
          EXPECT_EQ(row.name, ownName + *name);
        } else {
          EXPECT_LE(row.name.size(), ownName.size());
        }
      }
      const std::size_t keeps = finding.find(": keeps ");
      const std::size_t noPrice = finding.find(": no price: keeps ");
      if (keeps != std::string::npos || noPrice != std::string::npos) {
        ++keptPrices;
        const std::size_t begin = finding.find("keeps ", finding.find(" price")) + 6;
        double value = 0;
        std::from_chars(finding.data() + begin, finding.data() + finding.size(), value);
        EXPECT_EQ(value, row.price);
      }
    }
  }
  EXPECT_GT(shortLines, 500u);
  EXPECT_GT(keptPrices, 500u);
}

}  // namespace
}  // namespace tollvane
