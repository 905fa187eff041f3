// The formatted scan of one quote-list read with the pattern "%10c%20c%lf":
// ten characters of code, twenty of name, then white space and a price; and
// the trimming of the two text fields after it.
#pragma once

#include <cstddef>
#include <string_view>

namespace tollvane {

inline constexpr std::size_t kCodeWidth = 10;
inline constexpr std::size_t kNameWidth = 20;

// Scans `line`, the text of a read up to its first NUL (so it holds none),
// into `code` (kCodeWidth bytes), `name` (kNameWidth bytes) and `price`, in
// this order. A character field takes the characters that are there, at most
// its width, whatever they are (the line end included); one that finds no
// character ends the scan. The price skips
// white space and ends the scan when no number follows. Nothing the scan does
// not reach is written: the rest of a short field and every field behind the
// end keep their bytes. Nothing is terminated. Returns whether a price was
// read. With `decimalComma` the price has "," as its decimal mark and "."
// between groups of three digits.
bool scanQuoteLine(std::string_view line, char* code, char* name, double& price, bool decimalComma = false);

// The name of a read as scanAndTrimQuoteLine leaves it: its length up to its
// terminator, and whether it holds a newline (the line end of a short line,
// or one that an earlier short line left behind); and whether the read set
// every field, so that nothing of the fields' bytes before it is left.
struct ScannedName {
  std::size_t length;
  bool hasNewline;
  bool setEveryField;
};

// One read as both lists take it: scanQuoteLine, then the code and the name
// terminated and trimmed. Returns what became of the name, which the walk
// over the later list hands on to its row (the earlier list needs none of
// it).
ScannedName scanAndTrimQuoteLine(std::string_view line, char* code, char* name, double& price,
                                 bool decimalComma = false);

}  // namespace tollvane
