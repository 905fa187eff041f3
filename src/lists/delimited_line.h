// The lines of a delimited list (a CSV or TSV export): the header that names
// its columns and the data lines read by it into a code, a name and a price.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tollvane {

// The most bytes of a code or a name that a delimited list keeps; a longer
// one is cut there, at a character.
inline constexpr std::size_t kMaxFieldText = 1024;

// What the header of a delimited list says: its delimiter and its columns.
struct DelimitedLayout {
  static constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

  char delimiter = ',';
  // "," when the delimiter is ";", otherwise ".".
  char decimalMark = '.';
  std::size_t codeColumn = kNoColumn;
  std::size_t nameColumn = kNoColumn;
  std::size_t priceColumn = kNoColumn;
  // The number of the header's fields.
  std::size_t columns = 0;
};

// Reads the header `record`: the delimiter is a TAB when one stands outside
// quotes, else ";" when one does, else ","; the code column is the first
// named code, symbol, ticker or isin, the name column the first named name,
// description or security, the price column the first named price, close
// or last (without regard to case and surrounding blanks).
DelimitedLayout readHeader(std::string_view record);

// What a data line holds that is not read as it looks.
enum DelimitedFinding : std::uint8_t {
  kFewerFields = 1,
  kUnreadablePrice = 2,
  kMisplacedSeparator = 4,
  // The list ended inside the line's quotes (found by the reader).
  kUnclosedQuote = 8,
};

// A data line read by its layout. The code and the name are UTF-8, without
// surrounding blanks; a field that is not UTF-8 is read as Windows-1252.
struct DelimitedLine {
  std::string_view code;
  std::string_view name;
  // NaN when the price is missing or no number.
  double price;
  // Of DelimitedFinding.
  std::uint8_t findings;
  // The fields of the line.
  std::size_t fields;
  // The bytes of the caller's `texts` that the code and the name took.
  std::size_t textBytes;
};

// The room that readDelimitedLine needs for the texts of a line.
inline constexpr std::size_t kLineTextRoom = 2 * kMaxFieldText;

// Reads `record`, one data line (a quoted field may hold line ends), by
// `layout`. The code and the name are views of the record where they are its
// own bytes, as they mostly are; otherwise they are written into `texts`,
// which has kLineTextRoom bytes, and take line.textBytes of them. Either way
// they last as long as the record and `texts` do.
DelimitedLine readDelimitedLine(std::string_view record, const DelimitedLayout& layout, char* texts);

// The code and the name of `line` as fixed columns would hold them: at most
// kCodeWidth and kNameWidth characters, in code page 850 with "?" for a
// character that it lacks, trailing blanks removed, terminated (the fields
// have kCodeWidth + 1 and kNameWidth + 1 bytes). Returns the name's length.
std::size_t classicFields(const DelimitedLine& line, char* code, char* name);

// The field `column` of `record` as it stands, unquoted but not converted:
// for the messages of --check.
std::string_view rawField(std::string_view record, const DelimitedLayout& layout, std::size_t column,
                          char* buffer, std::size_t room);

}  // namespace tollvane
