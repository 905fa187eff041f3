// Prices as spreadsheets and exports write them: a decimal comma where a
// decimal point is expected, and thousands separators between groups of
// three digits ("1.234,50", "1,234.50", "1 234,50", "1'234.50").
#pragma once

#include <string_view>

namespace tollvane {

enum class GroupedScan {
  kNumber,
  // Not a number, or no text at all.
  kNoNumber,
  // A number but for a separator that does not stand between groups of
  // three digits ("12,50" where the decimal mark is ".").
  kMisplacedSeparator,
};

// Scans the whole of `field` as a price whose decimal mark is `decimalMark`
// ('.' or ','): an optional sign, digits, the mark and digits, an optional
// exponent; or INF, INFINITY or NAN in any case. The other mark, a blank, an
// apostrophe, a no-break space and a narrow no-break space (in UTF-8) may
// stand between groups of three digits in front of the mark, the same
// separator each time. Stores the value only for kNumber.
GroupedScan scanGroupedPrice(std::string_view field, char decimalMark, double& value);

// Scans a price at `begin` as scanPrice does, the longest prefix that is a
// number, but with "," as its decimal mark and "." between groups of three
// digits in front of it. On success stores the value, points `stop` behind
// the item and returns true.
bool scanDecimalCommaPrice(const char* begin, const char* end, double& value, const char*& stop);

}  // namespace tollvane
