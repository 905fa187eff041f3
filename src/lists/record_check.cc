// The findings of --check for a delimited list and the texts that say so.
#include "lists/record_check.h"

#include <algorithm>
#include <new>

#include "lists/finding_text.h"

namespace tollvane {
namespace {

// Turns what reading a delimited line found into finding texts for order_ and counts the lines
// concerned. onRecord takes the data lines in list order, numbering their slots and noting where
// slot and line numbers drift apart. For the earlier list addRepeatedCodes follows, relying on
// those notes and on the slots already counted. finish comes last, from the caller or the
// destructor.
std::string countOf(std::size_t count, const char* one, const char* more) {
  return std::to_string(count) + (count == 1 ? one : more);
}

// The length of the thousands separator at `p` of `price`, 0 for none: the
// mark that is not the decimal one, a blank, an apostrophe, a no-break or
// narrow no-break space in UTF-8, or a no-break space in Windows-1252 (the
// price is quoted as it stands, not converted).
std::size_t separatorAt(std::string_view price, std::size_t p, char otherMark) {
  const char c = price[p];
  if (c == otherMark || c == ' ' || c == '\'' || c == '\xA0') return 1;
  const std::string_view rest = price.substr(p);
  if (rest.starts_with("\xC2\xA0")) return 2;
  if (rest.starts_with("\xE2\x80\xAF")) return 3;
  return 0;
}

// The separator of `price` that does not stand between groups of three
// digits, or is not the same as the one before it.
std::string misplacedSeparator(std::string_view price, char decimalMark) {
  const char otherMark = decimalMark == '.' ? ',' : '.';
  const auto digitsAt = [&](std::size_t p) {
    std::size_t q = p;
    while (q < price.size() && price[q] >= '0' && price[q] <= '9') ++q;
    return q - p;
  };
  std::size_t p = !price.empty() && (price[0] == '+' || price[0] == '-') ? 1 : 0;
  std::size_t group = digitsAt(p);
  p += group;
  std::string_view first;
  std::string_view separator;
  // The first group may have one to three digits, later ones need exactly three, and separators
  // must match: "1,234 567" returns the blank, "12,34" the comma. With nothing misplaced the last
  // separator seen comes back, or empty text, so the result means something only for a price
  // already found misplaced.
  for (bool leading = true; p < price.size(); leading = false) {
    const std::size_t length = separatorAt(price, p, otherMark);
    if (length == 0) break;
    separator = price.substr(p, length);
    if (first.empty()) first = separator;
    const std::size_t next = digitsAt(p + length);
    if (group == 0 || (leading ? group > 3 : group != 3) || next != 3 || separator != first) break;
    p += length + next;
    group = next;
  }
  return std::string(separator);
}

}  // namespace

// An exception leaving a destructor would end the program, so a failed allocation is swallowed
// here.
RecordCheck::~RecordCheck() {
  try {
    finish();
  } catch (const std::bad_alloc&) {
  }
}

void RecordCheck::onRecord(std::string_view record, std::size_t line, std::uint8_t findings) {
  const std::size_t slot = ++records_;
  if (line - slot != (lineSteps_.empty() ? 0 : lineSteps_.back().second)) lineSteps_.emplace_back(slot, line - slot);
  if (findings == 0) return;
  ++linesWithFindings_;
  // Slots rise with every call, which keeps this sorted for the binary search in addRepeatedCodes.
  if (list_ == ListCheck::List::kEarlier) slotsWithFindings_.push_back(slot);
  if (findings & kUnclosedQuote) {
    order_.add(line, "a quote is not closed: the rest of the list is read as part of this line");
  }
  if (findings & kFewerFields) {
    char unused[kLineTextRoom];
    const std::size_t fields = readDelimitedLine(record, layout_, unused).fields;
    order_.add(line, countOf(fields, " field", " fields") + " where the header has " + std::to_string(layout_.columns) +
                  ": the missing ones read as empty");
  }
  if (findings & (kUnreadablePrice | kMisplacedSeparator)) {
    char buffer[kMaxFieldText];
    // Blanks around the price are cut because misplacedSeparator would take a leading one for a
    // separator without digits before it.
    std::string_view price = rawField(record, layout_, layout_.priceColumn, buffer, sizeof buffer);
    while (!price.empty() && (price.front() == ' ' || price.front() == '\t')) price.remove_prefix(1);
    while (!price.empty() && (price.back() == ' ' || price.back() == '\t')) price.remove_suffix(1);
    if (findings & kUnreadablePrice) {
      order_.add(line, "price " + quoted(price) + " is not a number: read as nan");
    } else {
      const std::string separator = misplacedSeparator(price, layout_.decimalMark);
      // With a decimal comma, "1.25" has its point quoted and this note added.
      const bool otherMark = separator.size() == 1 && separator[0] == (layout_.decimalMark == '.' ? ',' : '.');
      const std::string mark =
          otherMark ? " (the decimal mark of this list is " + quoted({&layout_.decimalMark, 1}) + ")" : "";
      order_.add(line, "price " + quoted(price) + " is read as nan: its " + quoted(separator) +
                           " is not between groups of three digits" + mark);
    }
  }
}

std::size_t RecordCheck::lineOfSlot(std::size_t slot) const {
  const auto step =
      std::upper_bound(lineSteps_.begin(), lineSteps_.end(), std::pair(slot, static_cast<std::size_t>(-1)));
  return slot + (step == lineSteps_.begin() ? 0 : std::prev(step)->second);
}

void RecordCheck::addRepeatedCodes(std::span<const CodeIndex::RepeatedCode> repeats, const ShareTable& table) {
  for (const CodeIndex::RepeatedCode& repeat : repeats) {
    // A line that onRecord counted is not counted again. Counting precedes keepsRepeat, so repeats
    // whose text is not built still count.
    if (!std::binary_search(slotsWithFindings_.begin(), slotsWithFindings_.end(), repeat.slot)) ++linesWithFindings_;
    if (!order_.keepsRepeat()) continue;
    const std::string first = std::to_string(lineOfSlot(repeat.firstSlot));
    order_.addRepeat(lineOfSlot(repeat.slot), "code " + codeText(table.indexedCode(repeat.slot)) +
                                                  " is also on line " + first + "; only line " + first +
                                                  " is matched");
  }
}

void RecordCheck::finish() {
  if (finished_) return;
  // Set before the call, so that if it throws, the destructor does not try again.
  finished_ = true;
  order_.finish();
}

}  // namespace tollvane
