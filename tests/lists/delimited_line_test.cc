// Tests of the lines of a delimited list: what its header says of the
// delimiter and the columns, what a data line's fields read as, and what the
// classic reports show of its code and name.
#include "lists/delimited_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "lists/line_scan.h"
#include "platform/text_encoding.h"

namespace tollvane {
namespace {

// What a layout holds for a column its header does not name, as opposed to 0, which is the first
// column.
constexpr std::size_t kNone = DelimitedLayout::kNoColumn;

// Column numbers count from 0, and an empty field between two delimiters counts too: " Code
// \t\tName\t Price" has four columns, with the name in column 2.
TEST(DelimitedHeader, FindsTheDelimiterAndTheColumns) {
  struct Case {
    std::string header;
    char delimiter;
    std::size_t code;
    std::size_t name;
    std::size_t price;
    // The fields the header splits into by its delimiter, named or not. An empty header still
    // counts as one.
    std::size_t columns;
  };
  // The delimiter is chosen for the whole header before the columns are named, so a losing
  // delimiter stays part of a field: "code;name,x;price" splits at ";" and its middle field
  // "name,x" is no name column. A header without any of the three delimiters falls back to ",".
  const Case cases[] = {
      {"code,name,price", ',', 0, 1, 2, 3},
      {"symbol;description;close", ';', 0, 1, 2, 3},
      {"ticker\tsecurity\tlast", '\t', 0, 1, 2, 3},
      {"isin,name,price", ',', 0, 1, 2, 3},
      // Any case, blanks around, quotes.
      {"CODE,Name,PRICE", ',', 0, 1, 2, 3},
      {"  Symbol ; Description  ; Close ", ';', 0, 1, 2, 3},
      {" Code \t\tName\t Price", '\t', 0, 2, 3, 4},
      {"\"Ticker\",\" Security \",\"Last\"", ',', 0, 1, 2, 3},
      {"IsIn\tNAME\tcLoSe", '\t', 0, 1, 2, 3},
      // Other columns are left alone, in any order; of several, the leftmost.
      {"date,price,volume,ISIN,name,code,close", ',', 3, 4, 1, 7},
      {"symbol;ticker;last;price;security;name", ';', 0, 4, 2, 6},
      {"code,name,price,code", ',', 0, 1, 2, 4},
      // The name column may be missing.
      {"code,price", ',', 0, kNone, 1, 2},
      // Names that are only like the column names.
      {"codes,names,prices", ',', kNone, kNone, kNone, 3},
      {"code price,close", ',', kNone, kNone, 1, 2},
      {"co de,pr ice", ',', kNone, kNone, kNone, 2},
      {"name;price", ';', kNone, 0, 1, 2},
      {"code;name", ';', 0, 1, kNone, 2},
      {"", ',', kNone, kNone, kNone, 1},
      // A TAB outside quotes wins over ";" and ","; ";" over ",".
      {"code\tname;x\tprice,y", '\t', 0, kNone, kNone, 3},
      {"code;name,x;price", ';', 0, kNone, 2, 3},
      {"code,name;x,price", ';', kNone, kNone, kNone, 2},
      // Inside quotes they do not count.
      {"\"a\tb\";code;price", ';', 1, kNone, 2, 3},
      {"\"a;b\",code,price", ',', 1, kNone, 2, 3},
      {"code,\"x;y\",\"p\tq\",price", ',', 0, kNone, 3, 4},
      {"\"a\"\";b\",code,price", ',', 1, kNone, 2, 3},
  };
  for (const Case& c : cases) {
    // PrintToString escapes the TABs and quotes, which would be hard to tell apart in a failure
    // message.
    SCOPED_TRACE(::testing::PrintToString(c.header));
    const DelimitedLayout layout = readHeader(c.header);
    EXPECT_EQ(layout.delimiter, c.delimiter);
    // The decimal mark follows from the delimiter alone: a semicolon list writes 12,50, while
    // comma and TAB lists write 12.50. The price cases further down rest on this.
    EXPECT_EQ(layout.decimalMark, c.delimiter == ';' ? ',' : '.');
    EXPECT_EQ(layout.codeColumn, c.code);
    EXPECT_EQ(layout.nameColumn, c.name);
    EXPECT_EQ(layout.priceColumn, c.price);
    EXPECT_EQ(layout.columns, c.columns);
  }
}

// A data line read, its texts copied out.
struct Read {
  std::string code;
  std::string name;
  // NaN when the line gives no price, whether it is empty, missing or unreadable; `findings` tells
  // these apart.
  double price;
  // Flags joined by "|", as in kFewerFields | kUnreadablePrice; 0 when there is nothing to report.
  std::uint8_t findings;
  // The fields the record itself has, which may be fewer or more than the header's columns.
  std::size_t fields;
};

// The code and name become strings of their own before `texts` goes out of scope, so the result
// can be compared after the buffer is gone.
Read readLine(const std::string& record, const DelimitedLayout& layout) {
  std::vector<char> texts(kLineTextRoom);
  const DelimitedLine line = readDelimitedLine(record, layout, texts.data());
  // Checked here so that each line read through this helper, long or short, also tests that its
  // texts stay within the room the caller must provide.
  EXPECT_LE(line.textBytes, kLineTextRoom);
  return {std::string(line.code), std::string(line.name), line.price, line.findings, line.fields};
}

// The expected price of a line that gives none. It marks the case for checkLines, which cannot
// compare it with ==.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// One data line together with the header it is read under, since the same record reads differently
// by delimiter, decimal mark and column order.
struct LineCase {
  const char* what;
  std::string header;
  std::string record;
  // Expected as UTF-8, whatever encoding the record's bytes are in; the same holds for the name.
  std::string code;
  std::string name;
  double price;  // NaN for NaN
  std::uint8_t findings;
  std::size_t fields;
};

// The header is read first, because its layout decides how the record is split and which field is
// the price. Each case therefore runs readHeader and readDelimitedLine together.
void checkLines(const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + ::testing::PrintToString(c.record));
    const Read read = readLine(c.record, readHeader(c.header));
    EXPECT_EQ(read.code, c.code);
    EXPECT_EQ(read.name, c.name);
    // NaN is not equal to itself, so EXPECT_EQ would fail even on the right result.
    if (std::isnan(c.price)) {
      EXPECT_TRUE(std::isnan(read.price)) << read.price;
    } else {
      EXPECT_EQ(read.price, c.price);
    }
    EXPECT_EQ(read.findings, c.findings);
    EXPECT_EQ(read.fields, c.fields);
  }
}

// Three headers with the same columns in the same order, differing in the delimiter and so in the
// decimal mark: of these, the semicolon list is the one that takes a decimal comma.
const std::string kComma = "code,name,price";
const std::string kSemicolon = "code;name;price";
const std::string kTab = "code\tname\tprice";

// Inside quotes each line break becomes one blank, a CR LF counting as one break, so "x\r\r\ny"
// gives two blanks: one for the lone CR and one for the pair. A break at the end of the text
// becomes a blank that trimming removes. An unclosed quote swallows the delimiters behind it:
// A,"open,1 has two fields, the price is missing and kFewerFields is set.
TEST(DelimitedLine, UnquotesFieldsAsRfc4180Does) {
  checkLines({
      {"plain", kComma, "HBH,Harbour Holding,12.5", "HBH", "Harbour Holding", 12.5, 0, 3},
      {"the delimiter quoted", kComma, "NSH,\"Nordic, Shipping\",3.2", "NSH", "Nordic, Shipping", 3.2, 0, 3},
      {"other delimiters are text", kComma, "A;B,C\tD,1", "A;B", "C\tD", 1, 0, 3},
      {"a doubled quote", kComma, "DLT,\"Delta \"\"Index\"\"\",7", "DLT", "Delta \"Index\"", 7, 0, 3},
      {"only a doubled quote", kComma, "Q,\"\"\"\",1", "Q", "\"", 1, 0, 3},
      {"an empty quoted field", kComma, "\"\",\"\",\"\"", "", "", kNan, 0, 3},
      {"a line break", kComma, "A,\"two\nlines\",1", "A", "two lines", 1, 0, 3},
      {"CR LF inside quotes", kComma, "A,\"two\r\nlines\",1", "A", "two lines", 1, 0, 3},
      {"a lone CR inside quotes", kComma, "A,\"two\rlines\",1", "A", "two lines", 1, 0, 3},
      {"two line breaks", kComma, "A,\"x\n\ny\",1", "A", "x  y", 1, 0, 3},
      {"a CR, then a CR LF: two line breaks", kComma, "A,\"x\r\r\ny\",1", "A", "x  y", 1, 0, 3},
      {"a line break at the end of the text", kComma, "A,\"x\n\",1", "A", "x", 1, 0, 3},
      {"a quoted code and price", kSemicolon, "\"HBH\";Harbour;\"1.234,50\"", "HBH", "Harbour", 1234.5, 0, 3},
      {"a quote inside an unquoted field stays", kComma, "A\"B,N\"\"M,1", "A\"B", "N\"\"M", 1, 0, 3},
      {"text behind the closing quote", kComma, "\"AB\"C,\"N\" M,1", "ABC", "N M", 1, 0, 3},
      {"a quote that is never closed takes the rest", kComma, "A,\"open,1", "A", "open,1", kNan, kFewerFields, 2},
      {"a TAB list", kTab, "HBH\tHarbour, Holding; Ltd\t12.5", "HBH", "Harbour, Holding; Ltd", 12.5, 0, 3},
      {"a TAB quoted in a TAB list", kTab, "A\t\"x\ty\"\t1", "A", "x\ty", 1, 0, 3},
  });
}

// Blanks go on both sides of the quotes, outside and inside, so quoting does not protect them. In
// a TAB list a TAB separates fields instead of being trimmed, which is why two in a row leave an
// empty name rather than shifting the price into its place.
TEST(DelimitedLine, FieldsLoseTheBlanksAroundThem) {
  checkLines({
      {"blanks around fields", kComma, "  HBH  ,  Harbour Holding ,  12.5  ", "HBH", "Harbour Holding", 12.5, 0, 3},
      {"TABs around fields", kComma, "\tHBH\t,\t Harbour\t,\t12.5\t", "HBH", "Harbour", 12.5, 0, 3},
      {"a TAB inside stays", kComma, "H\tB,a\t b,1", "H\tB", "a\t b", 1, 0, 3},
      {"blanks around quotes", kComma, "  \"HBH\"  , \"Harbour\"\t,  \"12.5\" ", "HBH", "Harbour", 12.5, 0, 3},
      {"blanks inside quotes", kComma, "\" HBH \",\"  Harbour  \",\" 12.5 \"", "HBH", "Harbour", 12.5, 0, 3},
      {"blanks inside quotes with a doubled quote", kComma, "\" A\"\"B \",\"  x\"\"  \",1", "A\"B", "x\"", 1, 0, 3},
      {"blanks in a TAB list", kTab, " HBH \t  Harbour  \t 12.5 ", "HBH", "Harbour", 12.5, 0, 3},
      {"empty TAB fields", kTab, "HBH\t\t12.5", "HBH", "", 12.5, 0, 3},
      {"a blank field", kComma, "A,   ,1", "A", "", 1, 0, 3},
  });
}

// The encoding is decided for each field, so one line may hold both. In the mixed field the bytes
// C3 9C, a single letter in UTF-8, become two characters, because the later DC makes the whole
// field Windows-1252. A NUL becomes U+FFFD; records holding one are built with an explicit length,
// as a plain literal would end at it. Literals are split, as in "\xBD" "B", so that the hex escape
// does not take the next letter as a digit.
TEST(DelimitedLine, ReadsTextsAsUtf8OrWindows1252ByField) {
  checkLines({
      {"UTF-8", kComma, "\xC3\x89T\xC3\x89,M\xC3\x9CLLER,1", "\xC3\x89T\xC3\x89", "M\xC3\x9CLLER", 1, 0, 3},
      {"Windows-1252", kComma, "\xC9T\xC9,M\xDCLLER \x80,1", "\xC3\x89T\xC3\x89", "M\xC3\x9CLLER \xE2\x82\xAC", 1, 0, 3},
      {"each field on its own", kComma, "\xC3\x89T\xC3\x89,\xC9T\xC9,1", "\xC3\x89T\xC3\x89", "\xC3\x89T\xC3\x89", 1, 0,
       3},
      // A field that mixes the two is not UTF-8: every byte of it is read
      // as Windows-1252.
      {"a field mixing both", kComma, "A,M\xC3\x9CLLER \xDC,1", "A", "M\xC3\x83\xC5\x93LLER \xC3\x9C", 1, 0, 3},
      {"Windows-1252 quoted with a line break", kComma, "A,\"\xC9T\xC9\r\nX\",1", "A", "\xC3\x89T\xC3\x89 X", 1, 0, 3},
      {"a NUL byte", kComma, std::string("A\0B,N\0,1", 8), "A\xEF\xBF\xBD" "B", "N\xEF\xBF\xBD", 1, 0, 3},
      {"a NUL byte in a Windows-1252 field", kComma, std::string("A,\xC9\0,1", 6), "A", "\xC3\x89\xEF\xBF\xBD", 1, 0, 3},
      {"a byte order mark inside a field is a character", kComma, "A,\xEF\xBB\xBFX,1", "A", "\xEF\xBB\xBFX", 1, 0, 3},
  });
}

// The character that is not the decimal mark may still group thousands, but needs exactly three
// digits behind it: in a comma list "1,234.50" reads as 1234.5, while "12,50" has two and is
// misplaced. One price may not mix two kinds of grouping. An empty price is NaN without a finding;
// text that is no number is NaN with kUnreadablePrice.
TEST(DelimitedLine, ReadsPricesByTheDecimalMarkOfItsList) {
  checkLines({
      {"a decimal point", kComma, "A,B,12.50", "A", "B", 12.5, 0, 3},
      {"a decimal comma", kSemicolon, "A;B;12,50", "A", "B", 12.5, 0, 3},
      {"a decimal comma in a TAB list is misplaced", kTab, "A\tB\t12,50", "A", "B", kNan, kMisplacedSeparator, 3},
      {"a decimal point in a semicolon list is misplaced", kSemicolon, "A;B;12.50", "A", "B", kNan,
       kMisplacedSeparator, 3},
      {"thousands and a decimal point", kComma, "A,B,\"1,234.50\"", "A", "B", 1234.5, 0, 3},
      {"thousands and a decimal comma", kSemicolon, "A;B;1.234,50", "A", "B", 1234.5, 0, 3},
      {"blank thousands", kSemicolon, "A;B;1 234,50", "A", "B", 1234.5, 0, 3},
      {"apostrophe thousands", kTab, "A\tB\t1'234.50", "A", "B", 1234.5, 0, 3},
      {"no-break space thousands", kSemicolon, "A;B;1\xC2\xA0" "234,50", "A", "B", 1234.5, 0, 3},
      {"Windows-1252 no-break space thousands", kSemicolon, "A;B;1\xA0" "234,50", "A", "B", 1234.5, 0, 3},
      {"a comma not between groups of three", kComma, "A,B,\"12,50\"", "A", "B", kNan, kMisplacedSeparator, 3},
      {"four digits behind a separator", kComma, "A,B,\"1,2345\"", "A", "B", kNan, kMisplacedSeparator, 3},
      {"mixed separators", kSemicolon, "A;B;1.234 567,5", "A", "B", kNan, kMisplacedSeparator, 3},
      {"blanks around the price", kSemicolon, "A;B;  12,5  ", "A", "B", 12.5, 0, 3},
      // An unquoted comma in a comma list ends the price: the rest is a
      // field of its own.
      {"an unquoted decimal comma", kComma, "A,B,12,50", "A", "B", 12, 0, 4},
      {"an empty price", kComma, "A,B,", "A", "B", kNan, 0, 3},
      {"a blank price", kComma, "A,B,  ", "A", "B", kNan, 0, 3},
      {"an empty quoted price", kComma, "A,B,\"\"", "A", "B", kNan, 0, 3},
      {"a price that is no number", kComma, "A,B,x", "A", "B", kNan, kUnreadablePrice, 3},
      // A price is scanned whole, however long, not cut as a name is.
      {"a price with text far behind it", kComma, "A,B,2.5" + std::string(1100, ' ') + "abc", "A", "B", kNan,
       kUnreadablePrice, 3},
      {"a long quoted price with text far behind it", kComma, "A,B,\"2.5" + std::string(1100, ' ') + "x\"\"\"", "A",
       "B", kNan, kUnreadablePrice, 3},
      {"n/a", kSemicolon, "A;B;n/a", "A", "B", kNan, kUnreadablePrice, 3},
      {"a unit behind the price", kComma, "A,B,12.5 EUR", "A", "B", kNan, kUnreadablePrice, 3},
      {"the price column first", "Price;Name;Code", "1,5;B;A", "A", "B", 1.5, 0, 3},
  });
}

// The count is compared with all the header's columns, not with those that are read: "A,,B,,1" has
// five fields for six columns, so kFewerFields is set although code, name and price are all there.
// Extra fields are no finding. Findings add up: in "A,x" the name is missing and the price is no
// number.
TEST(DelimitedLine, CountsItsFields) {
  checkLines({
      {"fewer fields than the header", kComma, "A,B", "A", "B", kNan, kFewerFields, 2},
      {"only a code", kComma, "A", "A", "", kNan, kFewerFields, 1},
      {"an empty line", kComma, "", "", "", kNan, kFewerFields, 1},
      {"the price missing and no number where it is", "code,price,name", "A,x", "A", "", kNan,
       kFewerFields | kUnreadablePrice, 2},
      {"more fields than the header", kComma, "A,B,1,extra,more", "A", "B", 1, 0, 5},
      {"without a name column", "code,price", "A,1", "A", "", 1, 0, 2},
      {"columns beyond those it reads", "code,x,name,y,price,z", "A,,B,,1", "A", "B", 1, kFewerFields, 5},
  });
}

// The limit counts bytes of UTF-8 after conversion, and a character that does not fit whole is
// left out. The expected sizes depend on kMaxFieldText being even and one more than a multiple of
// three: three-byte characters then leave one byte unused, and two behind "AB". Another limit
// would need new sizes here, and inputs still longer than it.
TEST(DelimitedLine, CutsALongTextAtACharacter) {
  const std::string ascii(kMaxFieldText + 100, 'A');
  std::string twoByte;
  for (int i = 0; i < 600; ++i) twoByte += "\xC3\xA9";
  std::string threeByte;
  for (int i = 0; i < 400; ++i) threeByte += "\xE2\x82\xAC";
  const std::string windows1252(600, '\xE9');
  const std::string euro1252(400, '\x80');
  struct Case {
    const char* what;
    std::string field;
    std::size_t size;  // of the text kept
  };
  // The last two cases keep 9 bytes: seven letters and a two-byte É, or seven letters, a quote and
  // H. Had the 1020 blanks in front counted towards the limit, less would be left.
  const Case cases[] = {
      {"ASCII", ascii, kMaxFieldText},
      {"exactly the most", std::string(kMaxFieldText, 'B'), kMaxFieldText},
      {"quoted behind a doubled quote", "\"\"\"" + ascii + "\"", kMaxFieldText},
      {"two-byte characters", twoByte, kMaxFieldText},
      {"two-byte characters behind one byte", "A" + twoByte, kMaxFieldText - 1},
      {"three-byte characters", threeByte, kMaxFieldText - 1},
      {"three-byte characters behind two bytes", "AB" + threeByte, kMaxFieldText - 2},
      {"Windows-1252 into two bytes", windows1252, kMaxFieldText},
      {"Windows-1252 into three bytes", euro1252, kMaxFieldText - 1},
      {"Windows-1252 into three bytes behind two bytes", "AB" + euro1252, kMaxFieldText - 2},
      // The blanks around a field are not part of its text, nor of the most
      // it keeps.
      {"blanks in front", std::string(50, ' ') + ascii, kMaxFieldText},
      {"blanks in front of Windows-1252", std::string(1020, ' ') + "ABCDEFG\xC9", 9},
      {"blanks inside quotes in front", "\"" + std::string(1020, ' ') + "ABCDEFG\"\"H\"", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The long field stands between two short ones, so the checks below also show that cutting it
    // leaves the code and the price as they are.
    const Read read = readLine("code," + c.field + ",1", readHeader(kComma));
    EXPECT_EQ(read.name.size(), c.size);
    // A cut through the middle of a character would leave a broken sequence at the end, which this
    // catches even where the size is right.
    EXPECT_TRUE(isUtf8(read.name));
    EXPECT_EQ(read.code, "code");
    EXPECT_EQ(read.price, 1);
    // Cutting a text is not reported as a finding.
    EXPECT_EQ(read.findings, 0);
  }
  // Code and name both at their most fit the room of a line.
  const Read both = readLine(windows1252 + "," + euro1252 + ",1", readHeader(kComma));
  // Each of the 600 bytes becomes two in UTF-8, so the code is cut as well. That both texts fit
  // together is checked in readLine, against kLineTextRoom.
  EXPECT_EQ(both.code.size(), kMaxFieldText);
  EXPECT_EQ(both.name.size(), kMaxFieldText - 1);
}

// A line's classic fields as strings, checked to be terminated and padded.
struct Classic {
  std::string code;
  std::string name;
};

// Runs a record through readDelimitedLine and classicFields and checks the two slots byte by byte
// before handing back their text.
Classic classicOf(const std::string& record) {
  // Must live until classicFields has read the line, whose texts were written with this buffer as
  // their room.
  std::vector<char> texts(kLineTextRoom);
  const DelimitedLine line = readDelimitedLine(record, readHeader(kComma), texts.data());
  // One byte more than the widest text, for the terminating zero.
  char code[kCodeWidth + 1];
  char name[kNameWidth + 1];
  // Filled with a byte other than zero, so that whatever classicFields leaves unwritten shows up
  // in the padding checks below.
  std::memset(code, '#', sizeof code);
  std::memset(name, '#', sizeof name);
  const std::size_t nameLength = classicFields(line, code, name);
  // The code's length has to be measured, as classicFields returns the name's alone. strnlen stays
  // inside the array if no zero was written; it then gives the array's full size, and the check
  // against kCodeWidth fails.
  const std::size_t codeLength = strnlen(code, sizeof code);
  EXPECT_EQ(nameLength, strnlen(name, sizeof name));
  EXPECT_LE(codeLength, kCodeWidth);
  EXPECT_LE(nameLength, kNameWidth);
  // Zero-filled behind the text, as a fixed-column slot is.
  for (std::size_t i = codeLength; i < sizeof code; ++i) EXPECT_EQ(code[i], '\0') << i;
  for (std::size_t i = nameLength; i < sizeof name; ++i) EXPECT_EQ(name[i], '\0') << i;
  return {std::string(code, codeLength), std::string(name, nameLength)};
}

// The slots hold code page 850, one byte for each character: É is 90, Ü is 9A, é is 82. Widths
// therefore count characters, and a character outside the page takes one "?" however many UTF-8
// bytes it has, as the four-byte emoji shows. The NUL in "A\0B" ends up as "?" too, having become
// U+FFFD when the line was read.
TEST(DelimitedLine, ClassicFieldsAreWhatFixedColumnsWouldHold) {
  struct Case {
    std::string record;
    std::string code;
    std::string name;
  };
  const Case cases[] = {
      {"HBH,Harbour Holding,1", "HBH", "Harbour Holding"},
      {"US0378331005,Harbour Holding International,1", "US03783310", "Harbour Holding Inte"},
      {"ABCDEFGHIJ,ABCDEFGHIJKLMNOPQRST,1", "ABCDEFGHIJ", "ABCDEFGHIJKLMNOPQRST"},
      // Cut at a blank: trailing blanks go, as in a fixed-column slot.
      {"ABCDEFGHI J,ABCDEFGHIJKLMNOPQRS TUV,1", "ABCDEFGHI", "ABCDEFGHIJKLMNOPQRS"},
      {"\xC3\x89T\xC3\x89,M\xC3\x9CLLER GR\xC3\x96\xC3\x9F" "E,1", "\x90T\x90", "M\x9ALLER GR\x99\xE1" "E"},
      // Characters, not bytes: twenty-five accented letters give twenty.
      {"A,\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9,1",
       "A", std::string(20, '\x82')},
      // ASCII for twenty characters, an accent behind them.
      {"A,ABCDEFGHIJKLMNOPQRST\xC3\xA9,1", "A", "ABCDEFGHIJKLMNOPQRST"},
      {"A,ABCDEFGHIJKLMNOPQRS\xC3\xA9X,1", "A", "ABCDEFGHIJKLMNOPQRS\x82"},
      // What code page 850 lacks is "?".
      {"\xE2\x82\xAC" "1,\xE2\x82\xAC" "uro Stoxx \xE2\x80\x94 \xC5\x81\xC3\xB3" "d\xC5\xBA,1", "?1",
       "?uro Stoxx ? ?\xA2" "d?"},
      {"A,\xF0\x9F\x93\x88 Up,1", "A", "? Up"},
      // A Windows-1252 field, read into UTF-8, comes back.
      {"\xC9T\xC9,M\xDCLLER \x80,1", "\x90T\x90", "M\x9ALLER ?"},
      {std::string("A\0B,N,1", 7), "A?B", "N"},
      {",,1", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.record));
    const Classic classic = classicOf(c.record);
    EXPECT_EQ(classic.code, c.code);
    EXPECT_EQ(classic.name, c.name);
  }
}

// Quotes are removed and doubled quotes made single, but the bytes are not converted: C9 stays C9.
// Blanks in front of the opening quote go, while one behind the closing quote stays, so the text
// is not trimmed as readDelimitedLine trims it. A column the record does not reach gives an empty
// text.
TEST(DelimitedLine, RawFieldIsTheFieldUnquotedAsItStands) {
  const DelimitedLayout layout = readHeader(kSemicolon);
  struct Case {
    std::string record;
    std::size_t column;
    std::string raw;
  };
  const Case cases[] = {
      {"A;B;12.50", 2, "12.50"},
      {"A;B; \"1.2;3\" ", 2, "1.2;3 "},
      {"A;B;\"x\"\"y\"", 2, "x\"y"},
      {"A;\xC9;1", 1, "\xC9"},
      {"A;B", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.record));
    char buffer[16];
    EXPECT_EQ(rawField(c.record, layout, c.column, buffer, sizeof buffer), c.raw);
  }
  // Cut at the room it is given.
  char small[4];
  // All four bytes of room hold text; none is set aside for a terminator.
  EXPECT_EQ(rawField("A;B;123456", layout, 2, small, sizeof small), "1234");
}

}  // namespace
}  // namespace tollvane
