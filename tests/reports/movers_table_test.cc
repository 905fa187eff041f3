// Tests of the movers table: its three orders, its tooltips and its rows.
#include "reports/movers_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/quote_lines.h"
#include "support/run_on_lists.h"
#include "support/streams.h"

namespace tollvane {
namespace {

using testing::codeList;
using testing::quoteLine;

// One row of the movers table as the page shows it.
struct MoverRow {
  std::string nameAbs;
  unsigned abs;
  std::string image;
  unsigned tooltip;
  std::string nameRight;
  int right;
  std::string nameLeft;
  int left;
};

const MoverRow kEmptyRow{"", 0, "equal.gif", 0, "", 0, "", 0};

std::string moversTable(std::vector<MoverRow> rows) {
  rows.resize(kMoverRows, kEmptyRow);
  std::string table =
      "<TABLE border=\"1\" align=\"center\" bgcolor=\"#0090bf\">\r\n"
      "<TR><TH bgcolor=\"#00a0cf\">Name</TH><TH bgcolor=\"#00a0cf\">Abs.</TH><TH bgcolor=\"#00a0cf\">Direction</TH>"
      "<TH bgcolor=\"#00a0cf\">Name</TH><TH bgcolor=\"#00a0cf\">Right</TH>\r\n"
      "<TH bgcolor=\"#00a0cf\">Name</TH><TH bgcolor=\"#00a0cf\">Left</TH></TR>\r\n";
  for (const MoverRow& r : rows) {
    const char* height = r.image == "equal.gif" ? "12" : "14";
    table += "<TR><TD align=\"left\">&nbsp;" + r.nameAbs + "</TD><TD align=\"right\">" + std::to_string(r.abs) +
             "&nbsp;</TD><TD align=\"center\"><IMG src=\"" + r.image + "\" align=\"center\" alt=\"(" +
             std::to_string(r.tooltip) + ")\" title=\"(" + std::to_string(r.tooltip) +
             ")\" width=\"10\" height=\"" + height + "\"></TD><TD align=\"left\">&nbsp;" + r.nameRight +
             "</TD><TD align=\"right\">" + std::to_string(r.right) + "&nbsp;</TD><TD align=\"left\">&nbsp;" +
             r.nameLeft + "</TD><TD align=\"right\">" + std::to_string(r.left) + "&nbsp;</TD></TR>\r\n";
  }
  return table + testing::kRankingTableEnd;
}

// The part of the HTML report behind the ranking table.
std::string moversTableOf(const std::string& earlier, const std::string& later) {
  const testing::ListRun run = testing::runOnLists(earlier, later);
  EXPECT_EQ(run.exitStatus, 0);
  return run.moversTable();
}

TEST(MoversTable, OrdersTheWorkedExampleThreeWays) {
  EXPECT_EQ(moversTableOf(codeList({"P", "Q", "R", "S", "T"}), codeList({"R", "P", "T", "Q", "S"})),
            moversTable({
                {"R", 2, "down.gif", 1, "Q", 2, "R", -2},
                {"T", 2, "down.gif", 3, "P", 1, "T", -2},
                {"Q", 2, "up.gif", 4, "S", 1, "P", 1},
                {"P", 1, "up.gif", 2, "R", -2, "S", 1},
                {"S", 1, "up.gif", 5, "T", -2, "Q", 2},
            }));
}

TEST(MoversTable, ShowsTheTooltipOfTheSlotNotOfTheMover) {
  std::vector<MoverRow> rows = {
      {"T", 3, "down.gif", 1, "P", 2, "T", -3},
      {"P", 2, "up.gif", 0, "R", 1, "R", 1},
      {"R", 1, "up.gif", 3, "T", -3, "P", 2},
      kEmptyRow,
      {"", 0, "equal.gif", 5, "", 0, "", 0},  // slot 5 holds T, which matched
  };
  EXPECT_EQ(moversTableOf(codeList({"P", "Q", "R", "S", "T"}), codeList({"X", "T", "P", "R"})), moversTable(rows));
}

TEST(MoversTable, ShowsTwentyEmptyRowsWithoutAMatchedLine) {
  EXPECT_EQ(moversTableOf(codeList({"P", "Q"}), codeList({"X", "Y"})), moversTable({}));
  EXPECT_EQ(moversTableOf("", ""), moversTable({}));
}

TEST(MoversTable, KeepsRecordingOrderForEqualShiftsAndPutsZeroBetween) {
  // A +4 / -4 pair and an unchanged rank: A moves 1 -> 5, E moves 5 -> 1, C stays.
  EXPECT_EQ(moversTableOf(codeList({"A", "B", "C", "D", "E"}), codeList({"E", "B", "C", "D", "A"})),
            moversTable({
                {"E", 4, "down.gif", 1, "A", 4, "E", -4},
                {"A", 4, "up.gif", 5, "B", 0, "B", 0},
                {"B", 0, "equal.gif", 2, "C", 0, "C", 0},
                {"C", 0, "equal.gif", 3, "D", 0, "D", 0},
                {"D", 0, "equal.gif", 4, "E", -4, "A", 4},
            }));
}

TEST(MoversTable, RecordsEveryLineOfARepeatedCode) {
  // Q is matched three times; the entries beyond the earlier list show 0.
  EXPECT_EQ(moversTableOf(codeList({"P", "Q"}), codeList({"Q", "Q", "Q", "P"})),
            moversTable({
                {"P", 3, "up.gif", 0, "P", 3, "Q", -1},
                {"Q", 1, "down.gif", 1, "Q", 1, "Q", 0},
                {"Q", 1, "up.gif", 0, "Q", 0, "Q", 1},
                {"Q", 0, "equal.gif", 2, "Q", -1, "P", 3},
            }));
}

TEST(MoversTable, EscapesNamesInAllThreeColumns) {
  const std::string earlier = quoteLine("A", "Smith & Sons", "1");
  const std::string table = moversTableOf(earlier, earlier);
  EXPECT_EQ(table, moversTable({{"Smith &amp; Sons", 0, "equal.gif", 1, "Smith &amp; Sons", 0,
                                 "Smith &amp; Sons", 0}}));
}

TEST(MoversTable, HandlesListsBeyondTheFirst512Slots) {
  // 700 codes in reverse order: 700 mover entries, and 100 more lines of a
  // repeated code make 800, all beyond the original table size.
  std::vector<std::string> earlier;
  for (int i = 1; i <= 700; ++i) earlier.push_back("C" + std::to_string(i));
  std::vector<std::string> later(earlier.rbegin(), earlier.rend());
  for (int i = 0; i < 100; ++i) later.push_back("C1");
  const std::string table = moversTableOf(codeList(earlier), codeList(later));
  // The largest shift: C1 at 800 against 1. Rows stay twenty.
  EXPECT_EQ(table.find("<TR><TD align=\"left\">&nbsp;C1</TD><TD align=\"right\">799&nbsp;</TD>"),
            table.find("<TR><TD"));
  std::size_t rows = 0;
  for (std::size_t at = table.find("<TR><TD"); at != std::string::npos; at = table.find("<TR><TD", at + 1)) ++rows;
  EXPECT_EQ(rows, kMoverRows);
}

TEST(MoversTable, ShowsTheLastRecordingsOfARepeatedCodeBeyondTheTable) {
  // One earlier entry and 600 matches of it: the largest shifts are the
  // last recordings, 581 to 600, beyond the table's 512 slots, which no
  // earlier-list entry holds.
  std::vector<std::string> later(600, "Q");
  std::vector<MoverRow> rows;
  for (int i = 0; i < static_cast<int>(kMoverRows); ++i) {
    rows.push_back({"Q", static_cast<unsigned>(599 - i), "up.gif", 0, "Q", 599 - i, "Q", i});
  }
  EXPECT_EQ(moversTableOf(codeList({"Q"}), codeList(later)), moversTable(rows));
}

// A slot as the restart exchange sort sees it: the mover entry in three
// copies, one per column, each sorted in place.
struct LiteralSlot {
  std::int32_t earlierRank;
  std::int32_t shiftAbs;
  std::int32_t shiftRight;
  std::int32_t shiftLeft;
  std::string nameAbs;
  std::string nameRight;
  std::string nameLeft;
};

// The ordering as the restart exchange sort does it, with slot 0 as the
// exchange space: after every exchange it starts again at the first pair.
void literalSortMovers(std::vector<LiteralSlot>& slots, std::size_t moverCount) {
  auto restartSort = [&](auto test, auto exchange) {
    for (std::size_t m = 1; m < moverCount; ++m) {
      if (test(slots[m], slots[m + 1])) {
        exchange(slots[m], slots[m + 1]);
        m = 0;
      }
    }
  };
  restartSort([](const LiteralSlot& a, const LiteralSlot& b) { return std::abs(std::int64_t{a.shiftAbs}) < std::abs(std::int64_t{b.shiftAbs}); },
              [&](LiteralSlot& a, LiteralSlot& b) {
                slots[0] = a;
                a = b;
                b = slots[0];
              });
  // Sorts 2 and 3 exchange one shift/name pair through the same pair of slot 0.
  auto exchangePair = [&](std::int32_t LiteralSlot::*shift, std::string LiteralSlot::*name) {
    return [&slots, shift, name](LiteralSlot& a, LiteralSlot& b) {
      LiteralSlot& spare = slots[0];
      spare.*shift = a.*shift;
      spare.*name = a.*name;
      a.*shift = b.*shift;
      a.*name = b.*name;
      b.*shift = spare.*shift;
      b.*name = spare.*name;
    };
  };
  restartSort([](const LiteralSlot& a, const LiteralSlot& b) { return a.shiftRight < b.shiftRight; },
              exchangePair(&LiteralSlot::shiftRight, &LiteralSlot::nameRight));
  restartSort([](const LiteralSlot& a, const LiteralSlot& b) { return a.shiftLeft > b.shiftLeft; },
              exchangePair(&LiteralSlot::shiftLeft, &LiteralSlot::nameLeft));
}

// The movers table as writeMoversTable writes it from `top`.
std::string writtenTable(const ShareTable& table, const TopMovers& top) {
  std::string out;
  TextWriter report(std::make_unique<testing::MemorySink>(out));
  writeMoversTable(report, table, top);
  EXPECT_TRUE(report.close());
  return out;
}

// The movers table read off slots 1 to 20 of tables sorted in place.
std::string tableOfSortedSlots(const std::vector<LiteralSlot>& slots) {
  std::vector<MoverRow> rows;
  for (std::size_t m = 1; m <= kMoverRows; ++m) {
    const LiteralSlot& r = slots[m];
    const char* image = r.shiftAbs < 0 ? "down.gif" : r.shiftAbs == 0 ? "equal.gif" : "up.gif";
    rows.push_back({r.nameAbs, static_cast<unsigned>(std::abs(std::int64_t{r.shiftAbs})), image,
                    static_cast<unsigned>(r.earlierRank), r.nameRight, r.shiftRight, r.nameLeft, r.shiftLeft});
  }
  return moversTable(rows);
}

// The tooltip of a row is the earlier rank of the slot numbered as its Abs
// entry's recording: the slot's own number once a line matched it, 0 while
// none did, and 0 for a recording beyond the table.
TEST(MoversTable, TakesTheTooltipFromTheSlotOfTheRecording) {
  ShareTable table;
  table.markMatched(2);
  table.markMatched(5);
  TopMovers top;
  // Far beyond the table: not even the block of its matched marks reaches
  // that slot.
  const std::size_t beyond = 64 * ShareTable::kInitialSlots * 2;
  for (std::size_t m = 1; m <= beyond; ++m) {
    const std::int32_t shift = m == 5 ? 100 : m == beyond ? 95 : m == 3 ? 90 : 0;
    top.record(static_cast<std::uint32_t>(shift), 0, "M" + std::to_string(m));
  }
  ASSERT_GT(beyond, table.size());
  // Zero shifts in recording order behind the three largest; the left column
  // shows only zeros, the first twenty recordings with a zero shift.
  std::vector<std::size_t> zeros;
  for (std::size_t m = 1; zeros.size() < kMoverRows; ++m) {
    if (m != 3 && m != 5) zeros.push_back(m);
  }
  std::vector<MoverRow> rows = {
      {"M5", 100, "up.gif", 5, "M5", 100, "M" + std::to_string(zeros[0]), 0},
      {"M" + std::to_string(beyond), 95, "up.gif", 0, "M" + std::to_string(beyond), 95,
       "M" + std::to_string(zeros[1]), 0},
      {"M3", 90, "up.gif", 0, "M3", 90, "M" + std::to_string(zeros[2]), 0},
  };
  for (std::size_t i = 3; i < kMoverRows; ++i) {
    const std::string name = "M" + std::to_string(zeros[i - 3]);
    const unsigned tooltip = zeros[i - 3] == 2 ? 2 : 0;
    rows.push_back({name, 0, "equal.gif", tooltip, name, 0, "M" + std::to_string(zeros[i]), 0});
  }
  EXPECT_EQ(writtenTable(table, top), moversTable(rows));
}

TEST(MoversSelection, AgreesWithTheRestartExchangeSort) {
  std::mt19937 random(20240315);
  for (int round = 0; round < 400; ++round) {
    // Mostly fewer than twenty entries or a few dozen, now and then some
    // hundreds; mostly a few distinct shifts with many ties, and every fourth
    // table spreads them over the whole 32-bit range.
    const std::size_t count = round % 50 == 7 ? 200 + random() % 200 : random() % 64;
    const unsigned spread = round % 4 == 3 ? 1u << 30 : 1 + static_cast<unsigned>(random() % 6);
    // The table's slots: their earlierRanks are the tooltips. Its entries
    // are fewer than the mover entries now and then, as when a repeated
    // later code matches again and again.
    ShareTable table;
    const std::size_t slots = round % 3 == 2 ? std::min(count, kMoverRows + 3) : count + kMoverRows;
    for (std::size_t slot = 1; slot <= slots; ++slot) {
      table.slotGrowing(slot);
      if (random() % 2) table.markMatched(slot);
    }
    // The literal sort works on slots holding the earlier-list entries and
    // the mover entries at once, and on three copies of every mover entry.
    std::vector<LiteralSlot> literal(std::max(table.size(), count + kMoverRows + 1));
    for (std::size_t i = 0; i < table.size(); ++i) literal[i].earlierRank = table.earlierRank(i);
    TopMovers top;
    std::int32_t previous = 0;
    for (std::size_t m = 1; m <= count; ++m) {
      auto shift = static_cast<std::int32_t>(static_cast<int>(random() % (2 * spread + 1)) - static_cast<int>(spread));
      if (random() % 8 == 0 && m > 1 && previous != std::numeric_limits<std::int32_t>::min()) {
        shift = -previous;  // a +n/-n pair
      }
      if (round % 4 == 3 && random() % 16 == 0) shift = std::numeric_limits<std::int32_t>::min();
      previous = shift;
      const std::string name = "M" + std::to_string(m);
      // A shift is a later rank minus an earlier one, in 32 bits.
      top.record(static_cast<std::uint32_t>(shift), 0, name);
      literal[m].shiftAbs = literal[m].shiftRight = literal[m].shiftLeft = shift;
      literal[m].nameAbs = literal[m].nameRight = literal[m].nameLeft = name;
    }

    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(count) + " entries, " +
                 std::to_string(slots) + " slots");
    EXPECT_EQ(top.count(), count);
    EXPECT_EQ(top.abs().size(), std::min(count, kMoverRows));
    // Every row of the three columns and every tooltip, as the page shows them.
    literalSortMovers(literal, count);
    EXPECT_EQ(writtenTable(table, top), tableOfSortedSlots(literal));
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace tollvane
