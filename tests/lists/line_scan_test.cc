// Tests of the scan of one quote-list read into code, name and price.
#include "lists/line_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace tollvane {
namespace {

struct Fields {
  std::string code = std::string(kCodeWidth, '#');
  std::string name = std::string(kNameWidth, '#');
  double price = -1;
};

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
    EXPECT_EQ(f.price, c.price);
  }
}

}  // namespace
}  // namespace tollvane
