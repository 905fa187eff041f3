// The findings of --check: the reads of one quote list, what the scan makes
// of them, and the texts that say so.
#include "lists/list_check.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#include "lists/finding_text.h"
#include "platform/grouped_number.h"
#include "platform/number_scan.h"

namespace tollvane {
namespace {

// The most characters that one read delivers.
constexpr std::size_t kReadCharacters = LineReader::kLineBufferSize - 1;
// The columns of the code and the name; the price follows them.
constexpr std::size_t kFieldColumns = kCodeWidth + kNameWidth;
constexpr char kCtrlZ = 26;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The shortest decimal text that reads back as `value`: in plain digits, as
// prices are written, from 0.0001 up to below 10^15; with an exponent
// beyond.
std::string numberText(double value) {
  char digits[32];
  const double magnitude = std::fabs(value);
  const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
  const std::to_chars_result result = plain
                                          ? std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed)
                                          : std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

// A count of reads as a word, up to ten.
std::string countText(std::size_t count) {
  static constexpr const char* kWords[] = {"no",   "one", "two",   "three", "four", "five",
                                           "six", "seven", "eight", "nine",  "ten"};
  return count < std::size(kWords) ? kWords[count] : std::to_string(count);
}

// The characters of `text` from `from` up to the next white space.
std::string_view priceWord(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && !isWhiteSpace(text[end])) ++end;
  return text.substr(from, end - from);
}

// True when the name, the first `nameSize` of `bytes`, holds at least one
// UTF-8 sequence of two or more bytes and every byte from 0x80 up in it
// belongs to one. A sequence may run on behind the name into the rest of
// `bytes`: the name's last column cut it.
bool nameLooksLikeUtf8(std::string_view bytes, std::size_t nameSize) {
  bool any = false;
  for (std::size_t i = 0; i < nameSize; ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) continue;
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                               : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    any = true;
    i += length - 1;
  }
  return any;
}

// The eight bytes at `p` as one word.
std::uint64_t loadWord(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}

constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;

// The top bit of each byte of `word` that may be a control character (below
// 0x20): subtracting 0x20 sets it, and the byte's own is clear. A borrow
// only runs upwards from such a byte, so a word gets a flag exactly when it
// holds one.
std::uint64_t controlFlags(std::uint64_t word) { return (word - 0x2020202020202020ULL) & ~word & kTopBits; }

// True when one of the `size` bytes at `p` is a control character: a NUL, a
// Ctrl-Z, a TAB or a lone CR.
bool hasControlCharacter(const char* p, std::size_t size) {
  if (size < 8) {
    for (std::size_t i = 0; i < size; ++i) {
      if (static_cast<unsigned char>(p[i]) < 0x20) return true;
    }
    return false;
  }
  std::uint64_t any = controlFlags(loadWord(p + size - 8));
  for (std::size_t i = 0; i + 8 <= size; i += 8) any |= controlFlags(loadWord(p + i));
  return any != 0;
}

// True when one of the `size` bytes at `p` is from 0x80 up.
bool hasHighByte(const char* p, std::size_t size) {
  if (size < 8) {
    for (std::size_t i = 0; i < size; ++i) {
      if (static_cast<unsigned char>(p[i]) >= 0x80) return true;
    }
    return false;
  }
  std::uint64_t any = loadWord(p + size - 8);
  for (std::size_t i = 0; i + 8 <= size; i += 8) any |= loadWord(p + i);
  return (any & kTopBits) != 0;
}

// The end of a plain decimal at `p`, an optional sign, digits and an
// optional point with digits behind it, when white space or the end of the
// text follows it; null for any other text. The scan takes such a text
// whole as the price, so it needs no finding, and its value is needed only
// when a later finding quotes it.
const char* plainDecimalEnd(const char* p, const char* end) {
  if (p != end && (*p == '+' || *p == '-')) ++p;
  const char* digits = p;
  while (p != end && isDigit(*p)) ++p;
  if (p == digits) return nullptr;
  if (p != end && *p == '.') {
    ++p;
    while (p != end && isDigit(*p)) ++p;
  }
  return p == end || isWhiteSpace(*p) ? p : nullptr;
}

// The top bit of each byte of `word` that is 0; exact, since no byte's sum
// carries into the next.
std::uint64_t zeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// The top bit of each byte of `word` that is a digit: a byte that 0x30
// turns into 0 to 9, whose low seven bits plus 0x76 stay below 0x80.
std::uint64_t digitBytes(std::uint64_t word) {
  const std::uint64_t value = word ^ 0x3030303030303030ULL;
  return ~(((value & 0x7F7F7F7F7F7F7F7FULL) + 0x7676767676767676ULL) | value) & kTopBits;
}

// The top bits of a word's bytes as eight bits, byte 0 lowest.
unsigned byteBits(std::uint64_t flags) { return static_cast<unsigned>(((flags >> 7) * 0x0102040810204080ULL) >> 56); }

// Where the price begins when the 1 to 16 characters from `from` to
// `lineEnd` are blanks and then a number that begins with a digit and holds
// nothing but digits, points and blanks: the scan takes a number there, and
// nothing in it is worth a finding. Null for anything else. The 16 bytes that
// end at `lineEnd` must be readable. They are told apart all at once, as
// masks of 16 bits: a loop over blanks and digits would stop at a different
// place on every line, a mispredicted branch or three per line that cost
// --check more than all its other tests of an ordinary line.
const char* plainPriceBefore(const char* from, const char* lineEnd) {
  const auto size = static_cast<unsigned>(lineEnd - from);
  const std::uint64_t low = loadWord(lineEnd - 16);
  const std::uint64_t high = loadWord(lineEnd - 8);
  auto mask = [](std::uint64_t lowFlags, std::uint64_t highFlags) {
    return byteBits(lowFlags) | byteBits(highFlags) << 8;
  };
  constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
  constexpr std::uint64_t kPoints = 0x2E2E2E2E2E2E2E2EULL;
  const unsigned price = 0xFFFFu << (16 - size) & 0xFFFFu;
  const unsigned blanks = mask(zeroBytes(low ^ kBlanks), zeroBytes(high ^ kBlanks)) & price;
  const unsigned digits = mask(digitBytes(low), digitBytes(high)) & price;
  const unsigned points = mask(zeroBytes(low ^ kPoints), zeroBytes(high ^ kPoints)) & price;
  const unsigned number = price & ~blanks;
  if (number == 0 || (blanks | digits | points) != price) return nullptr;
  const int first = std::countr_zero(number);
  return (digits >> first & 1) != 0 ? lineEnd - 16 + first : nullptr;
}

// The price of a read that holds nothing worth a finding, in the form that
// nearly every line of a list has: a line end; a code and a name without
// control characters; a name that does not look like UTF-8; then, in at most
// 16 characters, blanks and a number of digits, points and blanks that
// begins with a digit. Null for any other read, which then goes through
// every test one by one. This is what keeps --check cheap: such a read costs
// a few words tested at once.
const char* ordinaryLinePrice(std::string_view characters) {
  const std::size_t size = characters.size();
  if (size < kFieldColumns + 2 || size > kFieldColumns + 17 || characters[size - 1] != '\n') return nullptr;
  const char* p = characters.data();
  static_assert(kFieldColumns == 30, "four words cover the code and the name");
  const std::uint64_t first = loadWord(p);
  const std::uint64_t second = loadWord(p + 8);
  const std::uint64_t third = loadWord(p + 16);
  const std::uint64_t fourth = loadWord(p + 22);
  if ((controlFlags(first) | controlFlags(second) | controlFlags(third) | controlFlags(fourth)) != 0) {
    return nullptr;
  }
  // At least 31 characters end at the line end, so its 16 bytes are there.
  const char* price = plainPriceBefore(p + kFieldColumns, p + size - 1);
  if (price == nullptr) return nullptr;
  // The second word holds the code's last two bytes too, which may be high.
  if (((second | third | fourth) & kTopBits) != 0 && nameLooksLikeUtf8(characters.substr(kCodeWidth), kNameWidth)) {
    return nullptr;
  }
  return price;
}

// The bytes of a trimmed field from position `from` on: what a short line
// left of the field that slot 0 held before it.
std::string_view keptPart(const char* field, std::size_t from) {
  const std::size_t length = std::strlen(field);
  return length > from ? std::string_view(field + from, length - from) : std::string_view();
}

}  // namespace

ListCheck::ListCheck(List list, FindingSink& sink, bool decimalComma)
    : list_(list), decimalComma_(decimalComma), order_(list == List::kEarlier, sink) {}

ListCheck::~ListCheck() {
  try {
    finish();
  } catch (const std::bad_alloc&) {
    // The run is ending anyway; what could not be written is lost.
  }
}

void ListCheck::onRead(std::string_view characters) {
  const bool goesOn = lineGoesOn_;
  if (!goesOn) {
    if (lineReads_ > 1 || nulColumn_ != 0 || ctrlZColumn_ != 0 || !firstReadFindings_.empty()) endLine();
    // A new line; endLine() has left no finding behind.
    ++line_;
    lineReads_ = 0;
    lineCharacters_ = 0;
    nulColumn_ = 0;
    ctrlZColumn_ = 0;
  }
  ++lineReads_;
  if (list_ == List::kEarlier) {
    ++reads_;
    if (goesOn) laterParts_.push_back(reads_);
  }
  const std::size_t before = lineCharacters_;
  lineCharacters_ += characters.size();
  lineEnded_ = !characters.empty() && characters.back() == '\n';
  lineGoesOn_ = characters.size() == kReadCharacters && !lineEnded_;
  // The ordinary line's price may hold points, which a decimal comma makes
  // worth a finding.
  if (!goesOn && !decimalComma_) {
    if (const char* price = ordinaryLinePrice(characters)) {
      if (list_ == List::kLater) {
        scanFields(characters);
        keepPriceText(price, characters.data() + characters.size() - 1);
      }
      return;
    }
  }

  // The scan sees the read up to its first NUL.
  std::string_view text = characters;
  std::size_t tabColumn = 0;
  if (hasControlCharacter(characters.data(), characters.size() - (lineEnded_ ? 1 : 0))) {
    if (const void* nul = std::memchr(characters.data(), '\0', characters.size())) {
      text = characters.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - characters.data()));
      if (nulColumn_ == 0) {
        nulColumn_ = before + text.size() + 1;
        nulRead_ = lineReads_;
        nulReadEnd_ = before + characters.size() - (lineEnded_ ? 1 : 0);
      }
    }
    const void* ctrlZ = std::memchr(characters.data(), kCtrlZ, characters.size());
    if (ctrlZ != nullptr && ctrlZColumn_ == 0) {
      ctrlZColumn_ = before + static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - characters.data()) + 1;
    }
    const std::size_t fields = std::min(text.size() - (text.ends_with('\n') ? 1 : 0), kFieldColumns);
    if (const void* tab = std::memchr(text.data(), '\t', fields)) {
      tabColumn = static_cast<std::size_t>(static_cast<const char*>(tab) - text.data()) + 1;
    }
  }
  if (goesOn) {
    // A later part of a long line is a row of its own, scanned into slot 0
    // like any read; its findings are those of its line.
    if (list_ == List::kLater) {
      scanFields(text);
      takePrice(text, false);
    }
    return;
  }
  checkFirstRead(text, tabColumn);
}

void ListCheck::endLine() {
  if (line_ == 0) return;
  // The line's findings are taken out before the first is written: should
  // one get no memory, finish() after the failure writes none of them again.
  const std::size_t reads = std::exchange(lineReads_, 0);
  const std::size_t nulColumn = std::exchange(nulColumn_, 0);
  const std::size_t ctrlZColumn = std::exchange(ctrlZColumn_, 0);
  std::vector<std::string> firstReadFindings = std::move(firstReadFindings_);
  firstReadFindings_.clear();
  if (reads > 1 || nulColumn != 0 || ctrlZColumn != 0 || !firstReadFindings.empty()) {
    ++linesWithFindings_;
    if (list_ == List::kEarlier) {
      if (linesWithReadFindings_.size() <= line_) linesWithReadFindings_.resize(line_ + 1);
      linesWithReadFindings_[line_] = true;
    }
  }
  auto emit = [this](std::string text) { order_.add(line_, std::move(text)); };
  if (reads > 1) {
    const std::size_t characters = lineCharacters_ - (lineEnded_ ? 1 : 0);
    emit(std::to_string(characters) + " characters: read as " + countText(reads) + " lines");
  }
  if (nulColumn != 0) {
    const std::string column = std::to_string(nulColumn);
    emit(nulRead_ == reads ? "NUL byte in column " + column + ": the line is read as if it ended there"
                           : "NUL byte in column " + column + ": the line is read as if columns " + column + " to " +
                                 std::to_string(nulReadEnd_) + " were not there");
  }
  if (ctrlZColumn != 0) {
    emit("Ctrl-Z in column " + std::to_string(ctrlZColumn) + ": read as a character, not as the end of the file");
  }
  for (std::string& text : firstReadFindings) emit(std::move(text));
}

void ListCheck::checkFirstRead(std::string_view text, std::size_t tabColumn) {
  if (list_ == List::kLater) scanFields(text);
  const bool lineEnd = !text.empty() && text.back() == '\n';
  const std::size_t length = text.size() - (lineEnd ? 1 : 0);
  if (tabColumn != 0) {
    firstReadFindings_.push_back("TAB in column " + std::to_string(tabColumn) +
                                 ": counted as one column, not as a move to a tab stop");
  }
  if (length == 0 && lineEnd) {
    firstReadFindings_.push_back(list_ == List::kLater && line_ > 1
                                     ? "blank line: read as an entry with the name and price of line " +
                                           std::to_string(previousLine())
                                     : "blank line: read as an entry without code, name or price");
    return;
  }
  if (length < kFieldColumns) checkShortLine(text);
  if (length > kCodeWidth) {
    const std::string_view rest = text.substr(kCodeWidth, length - kCodeWidth);
    const std::size_t nameSize = std::min(length, kFieldColumns) - kCodeWidth;
    if (hasHighByte(rest.data(), nameSize) && nameLooksLikeUtf8(rest, nameSize)) {
      firstReadFindings_.push_back("the name looks like UTF-8; names are read as code page 850");
    }
  }
  takePrice(text, true);
}

// A line that ends within the code or the name: the line end becomes part of
// the field, and in the later list the rest of the field keeps what slot 0
// held, which the row then shows.
void ListCheck::checkShortLine(std::string_view text) {
  const bool lineEnd = !text.empty() && text.back() == '\n';
  const std::size_t length = text.size() - (lineEnd ? 1 : 0);
  const bool later = list_ == List::kLater;
  std::string clauses;
  bool kept = false;
  auto add = [&](const std::string& clause, bool keeps) {
    if (!clauses.empty()) clauses += " and ";
    clauses += clause;
    kept = kept || keeps;
  };
  if (length < kCodeWidth) {
    const std::string_view code = later ? keptPart(code_, text.size()) : std::string_view();
    if (!code.empty()) {
      add("its code keeps " + quoted(code), true);
    } else if (lineEnd) {
      add("the line end is part of its code", false);
    }
  }
  // The scan reaches the name only with a character for it.
  const bool nameReached = text.size() > kCodeWidth;
  const std::string_view name =
      !later ? std::string_view() : keptPart(name_, nameReached ? text.size() - kCodeWidth : 0);
  if (!name.empty()) {
    add("its name keeps " + quoted(name), true);
  } else if (nameReached && lineEnd) {
    add("the line end is part of its name", false);
  }
  if (clauses.empty()) return;
  firstReadFindings_.push_back("short line: " + clauses + (kept ? " from line " + std::to_string(previousLine()) : ""));
}

// The price behind the name's columns, as the scan takes it: none, not a
// number, or a number, which the scan may stop in at a comma. With
// `report`, each of these that is worth a finding gets one.
void ListCheck::takePrice(std::string_view text, bool report) {
  // A read that ends within the code never gets to the price.
  std::size_t from = text.size() <= kCodeWidth ? text.size() : std::min(text.size(), kFieldColumns);
  while (from < text.size() && isWhiteSpace(text[from])) ++from;
  auto readAs = [this] {
    if (list_ == List::kLater && line_ > 1) {
      return "keeps " + numberText(laterPrice()) + ", the price of line " + std::to_string(previousLine());
    }
    return std::string("read as 0");
  };
  if (from == text.size()) {
    if (report) firstReadFindings_.push_back("no price: " + readAs());
    return;
  }
  const char* begin = text.data() + from;
  const char* end = text.data() + text.size();
  if (const char* plainEnd = decimalComma_ ? nullptr : plainDecimalEnd(begin, end)) {
    if (list_ == List::kLater) keepPriceText(begin, plainEnd);
    return;
  }
  double value = 0;
  const char* stop = nullptr;
  if (!(decimalComma_ ? scanDecimalCommaPrice(begin, end, value, stop) : scanPrice(begin, end, value, stop))) {
    if (report) firstReadFindings_.push_back("price " + quoted(priceWord(text, from)) + " is not a number: " + readAs());
    return;
  }
  if (list_ == List::kLater) {
    price_ = value;
    priceTextSize_ = 0;
  }
  if (decimalComma_) {
    if (report && end - stop >= 2 && stop[0] == '.' && isDigit(stop[1])) {
      firstReadFindings_.push_back("price " + quoted(priceWord(text, from)) + " is read as " + numberText(value) +
                                   " (a decimal point?)");
    }
    return;
  }
  if (!report || end - stop < 2 || stop[0] != ',' || !isDigit(stop[1])) return;
  // Three digits and another separator behind the comma: 1,234.50.
  const bool thousands =
      end - stop > 4 && isDigit(stop[2]) && isDigit(stop[3]) && (stop[4] == '.' || stop[4] == ',');
  firstReadFindings_.push_back("price " + quoted(priceWord(text, from)) + " is read as " + numberText(value) +
                               (thousands ? " (a thousands separator?)" : " (a decimal comma?)"));
}

void ListCheck::scanFields(std::string_view text) {
  if (text.size() >= kFieldColumns) {
    // Both fields take the read's characters alone. They may stay
    // untrimmed: a short read's scan overwrites the front of a field and
    // then trims it, which gives the same field whether its old blanks at
    // the end were trimmed before or not.
    std::memcpy(code_, text.data(), kCodeWidth);
    std::memcpy(name_, text.data() + kCodeWidth, kNameWidth);
    return;
  }
  double unread = 0;  // a read this short holds no price
  scanAndTrimQuoteLine(text, code_, name_, unread);
}

void ListCheck::keepPriceText(const char* begin, const char* end) {
  const auto size = static_cast<std::size_t>(end - begin);
  if (size <= sizeof priceText_) {
    std::memcpy(priceText_, begin, size);
    priceTextSize_ = size;
    return;
  }
  const char* stop = nullptr;
  scanPrice(begin, end, price_, stop);
  priceTextSize_ = 0;
}

double ListCheck::laterPrice() {
  if (priceTextSize_ != 0) {
    const char* stop = nullptr;
    scanPrice(priceText_, priceText_ + priceTextSize_, price_, stop);
    priceTextSize_ = 0;
  }
  return price_;
}

std::size_t ListCheck::lineOfSlot(std::size_t slot) const {
  return slot - static_cast<std::size_t>(std::upper_bound(laterParts_.begin(), laterParts_.end(), slot) -
                                         laterParts_.begin());
}

bool ListCheck::isLaterPart(std::size_t slot) const {
  return std::binary_search(laterParts_.begin(), laterParts_.end(), slot);
}

void ListCheck::addRepeatedCodes(std::span<const CodeIndex::RepeatedCode> repeats, const ShareTable& table) {
  // The last line's findings first, so that its repeated code is not
  // counted as a line of its own.
  endLine();
  for (const CodeIndex::RepeatedCode& repeat : repeats) {
    if (isLaterPart(repeat.slot)) continue;
    const char* code = table[repeat.slot].code;
    // A blank line's code is its line end; its own finding says what it is.
    if (std::strcmp(code, "\n") == 0) continue;
    const std::size_t line = lineOfSlot(repeat.slot);
    if (line >= linesWithReadFindings_.size() || !linesWithReadFindings_[line]) ++linesWithFindings_;
    if (!order_.keepsRepeat()) continue;
    const std::string first = std::to_string(lineOfSlot(repeat.firstSlot));
    order_.addRepeat(line, "code " + codeText(code) + " is also on line " + first + "; only line " + first +
                               " is matched");
  }
}

void ListCheck::finish() {
  if (finished_) return;
  finished_ = true;
  endLine();
  order_.finish();
}

}  // namespace tollvane
