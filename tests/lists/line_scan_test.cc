// Tests of the scan of one quote-list read into code, name and price.
#include "lists/line_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tollvane {
namespace {

// The fill characters act as markers: a column the scan does not write still shows '#', and a
// price it does not set is still -1. No case below has a '#' or a price of -1 in its input, so
// neither can be mistaken for scanned data.
struct Fields {
  std::string code = std::string(kCodeWidth, '#');
  std::string name = std::string(kNameWidth, '#');
  double price = -1;
};

// The scan writes straight into the strings' storage, which is exactly as long as the two fields,
// so it must not write characters past either width. Fresh fields for each call keep one case from
// leaking into the next.
Fields scanned(const std::string& line) {
  Fields fields;
  scanQuoteLine(line.c_str(), fields.code.data(), fields.name.data(), fields.price);
  return fields;
}

TEST(LineScan, FillsFixedColumnsAndLeavesWhatItDoesNotReach) {
  struct Case {
    const char* name;
    std::string line;
    std::string code;
    std::string nameField;
    double price;
  };
  // The expected fields are always full width. "XYZ\n" puts four characters in the code, newline
  // included, and leaves six '#'. A newline does not stop the copy: "NAME\n      2\n" is 13
  // characters of name with seven '#' behind, so the 2 never reaches the price column.
  const Case cases[] = {
      {"full line", "HBH       HARBOUR HOLDING     12.5\n", "HBH       ", "HARBOUR HOLDING     ", 12.5},
      {"price right behind the name", "HBH       HARBOUR HOLDING     7", "HBH       ", "HARBOUR HOLDING     ", 7},
      {"white space of all kinds before the price", "A         B                   \t\v\f\r 3\n", "A         ", "B                   ", 3},
      {"no price", "HBH       HARBOUR HOLDING     \n", "HBH       ", "HARBOUR HOLDING     ", -1},
      {"invalid price", "HBH       HARBOUR HOLDING     1e\n", "HBH       ", "HARBOUR HOLDING     ", -1},
      {"short name keeps the rest", "XYZ       SHORT NAME\n", "XYZ       ", "SHORT NAME\n#########", -1},
      {"code only", "XYZ\n", "XYZ\n######", std::string(kNameWidth, '#'), -1},
      {"exactly ten characters", "ABCDEFGHIJ", "ABCDEFGHIJ", std::string(kNameWidth, '#'), -1},
      {"blank line", "\n", "\n#########", std::string(kNameWidth, '#'), -1},
      {"empty read", "", std::string(kCodeWidth, '#'), std::string(kNameWidth, '#'), -1},
      {"tabs are characters of the code", "\tA\tB      NAME                1\n", "\tA\tB      ", "NAME                ", 1},
      {"the newline is a character of the name", "A         NAME\n      2\n", "A         ", "NAME\n      2\n#######", -1},
      {"price is read only after the name", "A         B   1.5\n", "A         ", "B   1.5\n############", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fields f = scanned(c.line);
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.name, c.nameField);
    // Exact comparison works because each expected price is a value a double holds exactly.
    EXPECT_EQ(f.price, c.price);
  }
}

// What the scan and trim tell about the name, which the reports take instead
// of a search of their own: its length, and whether a newline is in it, from
// the line's own end or left by an earlier line.
TEST(LineScan, TellsTheTrimmedNameLengthAndWhetherItHoldsANewline) {
  struct Case {
    const char* name;
    std::string line;
    std::string nameBefore;  // the name field before the read
    std::size_t length;
    bool hasNewline;
  };
  const std::string code = "CODE      ";
  // In the last case "NAME" overwrites the first four characters of "ABCDEF\nHI", giving
  // "NAMEEF\nHI": nine characters with the old newline still inside. Twenty N's instead cover all
  // of "OLD\nNAME", so that newline is gone.
  const Case cases[] = {
      {"full line with blanks behind the name", code + "HARBOUR HOLDING     12.5\n", "", 15, false},
      {"the line end in the name's last column", code + std::string(19, 'N') + "\n", "", 20, true},
      {"one character behind the name", code + std::string(20, 'N') + "\n", "OLD\nNAME", 20, false},
      {"no line end at all", code + std::string(117, 'N'), "OLD\nNAME", 20, false},
      {"blanks before the line end stay", code + "NAME  \n", "", 7, true},
      {"a code-only line keeps an earlier newline", "Q\n", "AB\nCD", 5, true},
      {"a short name keeps an earlier newline behind it", code + "NAME", "ABCDEF\nHI", 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The extra zeroed byte ends a completely filled field, and copy() below adds no terminator
    // itself, so strlen depends on it.
    char codeField[kCodeWidth + 1] = {};
    char nameField[kNameWidth + 1] = {};
    c.nameBefore.copy(nameField, kNameWidth);
    double price = 0;
    const ScannedName scanned = scanAndTrimQuoteLine(c.line, codeField, nameField, price);
    EXPECT_EQ(scanned.length, std::strlen(nameField));
    EXPECT_EQ(scanned.length, c.length);
    EXPECT_EQ(scanned.hasNewline, c.hasNewline);
  }
}

}  // namespace
}  // namespace tollvane
