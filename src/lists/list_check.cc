// The findings of --check: the reads of one quote list, what the scan makes
// of them, and the texts that say so.
#include "lists/list_check.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#include "platform/number_scan.h"

namespace tollvane {
namespace {

// The most characters that one read delivers.
constexpr std::size_t kReadCharacters = LineReader::kLineBufferSize - 1;
// The columns of the code and the name; the price follows them.
constexpr std::size_t kFieldColumns = kCodeWidth + kNameWidth;
constexpr char kCtrlZ = 26;
// A quoted text of more characters is cut behind them and marked "...".
constexpr std::size_t kMaxQuoted = 20;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// `text` in double quotes, written as a C string literal would be: the
// quote, the backslash and control characters as backslash escapes, and
// every byte from 0x7F up as \xHH, since a terminal may not show the list's
// code page.
std::string quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : text.substr(0, kMaxQuoted)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  out += '"';
  if (text.size() > kMaxQuoted) out += "...";
  return out;
}

// A code as it stands when it is all printable ASCII without blanks or
// quotes, otherwise quoted.
std::string codeText(std::string_view code) {
  const bool plain = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
    return c > ' ' && c < 0x7F && c != '"' && c != '\\';
  });
  return plain ? std::string(code) : quoted(code);
}

// The shortest decimal text that reads back as `value`.
std::string numberText(double value) {
  char digits[32];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

// A count of reads as a word, up to ten.
std::string countText(std::size_t count) {
  static constexpr const char* kWords[] = {"no",   "one", "two",   "three", "four", "five",
                                           "six", "seven", "eight", "nine",  "ten"};
  return count < std::size(kWords) ? kWords[count] : std::to_string(count);
}

// The characters of `text` from `from` up to the next white space.
std::string_view wordAt(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && !isWhiteSpace(text[end])) ++end;
  return text.substr(from, end - from);
}

// True when `bytes` hold at least one whole UTF-8 sequence of two or more
// bytes and every byte from 0x80 up belongs to such a sequence; with
// `mayBeCut`, the last sequence may lack its end (the column of the field
// ended it).
bool looksLikeUtf8(std::string_view bytes, bool mayBeCut) {
  bool whole = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) continue;
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                               : 0;
    if (length == 0) return false;
    std::size_t taken = 1;
    for (; taken < length && i + taken < bytes.size(); ++taken) {
      const auto next = static_cast<unsigned char>(bytes[i + taken]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    if (taken < length && !mayBeCut) return false;
    whole = whole || taken == length;
    i += taken - 1;
  }
  return whole;
}

// The bytes of a trimmed field from position `from` on: what a short line
// left of the field that slot 0 held before it.
std::string_view keptPart(const char* field, std::size_t from) {
  const std::size_t length = std::strlen(field);
  return length > from ? std::string_view(field + from, length - from) : std::string_view();
}

}  // namespace

ListCheck::ListCheck(List list, FindingSink& sink) : list_(list), sink_(sink) {}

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
    endLine();
    startLine();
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

  // The scan sees the read up to its first NUL.
  std::string_view text = characters;
  if (const void* nul = std::memchr(characters.data(), '\0', characters.size())) {
    text = characters.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - characters.data()));
    if (nulColumn_ == 0) {
      nulColumn_ = before + text.size() + 1;
      nulRead_ = lineReads_;
      nulReadEnd_ = before + characters.size() - (lineEnded_ ? 1 : 0);
    }
  }
  if (ctrlZColumn_ == 0) {
    if (const void* ctrlZ = std::memchr(characters.data(), kCtrlZ, characters.size())) {
      ctrlZColumn_ = before + static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - characters.data()) + 1;
    }
  }
  if (goesOn) {
    // A later part of a long line is a row of its own, scanned into slot 0
    // like any read; its findings are those of its line.
    if (list_ == List::kLater) scanAndTrimQuoteLine(text, code_, name_, price_);
    return;
  }
  checkFirstRead(text);
}

void ListCheck::startLine() {
  ++line_;
  lineReads_ = 0;
  lineCharacters_ = 0;
  nulColumn_ = 0;
  ctrlZColumn_ = 0;
  firstReadFindings_.clear();
}

void ListCheck::endLine() {
  if (line_ == 0) return;
  auto emit = [this](std::string text) {
    if (list_ == List::kEarlier) {
      hold({line_, std::move(text)});
    } else {
      deliver(line_, text);
    }
  };
  if (lineReads_ > 1) {
    const std::size_t characters = lineCharacters_ - (lineEnded_ ? 1 : 0);
    emit(std::to_string(characters) + " characters: read as " + countText(lineReads_) + " lines");
  }
  if (nulColumn_ != 0) {
    const std::string column = std::to_string(nulColumn_);
    emit(nulRead_ == lineReads_ ? "NUL byte in column " + column + ": the line is read as if it ended there"
                                : "NUL byte in column " + column + ": the line is read as if columns " + column +
                                      " to " + std::to_string(nulReadEnd_) + " were not there");
  }
  if (ctrlZColumn_ != 0) {
    emit("Ctrl-Z in column " + std::to_string(ctrlZColumn_) + ": read as a character, not as the end of the file");
  }
  for (std::string& text : firstReadFindings_) emit(std::move(text));
  firstReadFindings_.clear();
}

void ListCheck::checkFirstRead(std::string_view text) {
  if (list_ == List::kLater) {
    // Code and name as the walk puts them into slot 0; the price is checked,
    // and taken, below.
    double unread = 0;
    scanAndTrimQuoteLine(text.substr(0, std::min(text.size(), kFieldColumns)), code_, name_, unread);
  }
  const bool lineEnd = !text.empty() && text.back() == '\n';
  const std::size_t length = text.size() - (lineEnd ? 1 : 0);
  if (const void* tab = std::memchr(text.data(), '\t', std::min(length, kFieldColumns))) {
    const auto column = static_cast<std::size_t>(static_cast<const char*>(tab) - text.data()) + 1;
    firstReadFindings_.push_back("TAB in column " + std::to_string(column) +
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
  checkPrice(text);
  if (length > kCodeWidth &&
      looksLikeUtf8(text.substr(kCodeWidth, std::min(length, kFieldColumns) - kCodeWidth), length > kFieldColumns)) {
    firstReadFindings_.push_back("the name looks like UTF-8; names are read as code page 850");
  }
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

// The price behind the name's columns: none, not a number, or a number that
// the scan stops in at a comma.
void ListCheck::checkPrice(std::string_view text) {
  // A read that ends within the code never gets to the price.
  std::size_t from = text.size() <= kCodeWidth ? text.size() : std::min(text.size(), kFieldColumns);
  while (from < text.size() && isWhiteSpace(text[from])) ++from;
  auto readAs = [this] {
    if (list_ == List::kLater && line_ > 1) {
      return "keeps " + numberText(price_) + ", the price of line " + std::to_string(previousLine());
    }
    return std::string("read as 0");
  };
  if (from == text.size()) {
    firstReadFindings_.push_back("no price: " + readAs());
    return;
  }
  const char* begin = text.data() + from;
  const char* end = text.data() + text.size();
  double value = 0;
  const char* stop = nullptr;
  if (!scanPrice(begin, end, value, stop)) {
    firstReadFindings_.push_back("price " + quoted(wordAt(text, from)) + " is not a number: " + readAs());
    return;
  }
  if (list_ == List::kLater) price_ = value;
  if (end - stop < 2 || stop[0] != ',' || !isDigit(stop[1])) return;
  // Three digits and another separator behind the comma: 1,234.50.
  const bool thousands =
      end - stop > 4 && isDigit(stop[2]) && isDigit(stop[3]) && (stop[4] == '.' || stop[4] == ',');
  firstReadFindings_.push_back("price " + quoted(wordAt(text, from)) + " is read as " + numberText(value) +
                               (thousands ? " (a thousands separator?)" : " (a decimal comma?)"));
}

void ListCheck::hold(Finding finding) {
  if (held_.size() < kMaxFindings) {
    held_.push_back(std::move(finding));
  } else {
    ++heldBeyond_;
  }
}

void ListCheck::deliver(std::size_t line, std::string_view text) {
  if (written_ < kMaxFindings) {
    sink_.finding(line, text);
    ++written_;
  } else {
    ++notWritten_;
  }
}

std::size_t ListCheck::lineOfSlot(std::size_t slot) const {
  return slot - static_cast<std::size_t>(std::upper_bound(laterParts_.begin(), laterParts_.end(), slot) -
                                         laterParts_.begin());
}

bool ListCheck::isLaterPart(std::size_t slot) const {
  return std::binary_search(laterParts_.begin(), laterParts_.end(), slot);
}

void ListCheck::addRepeatedCodes(std::span<const CodeIndex::RepeatedCode> repeats, const ShareTable& table) {
  for (const CodeIndex::RepeatedCode& repeat : repeats) {
    if (isLaterPart(repeat.slot)) continue;
    const char* code = table[repeat.slot].code;
    // A blank line's code is its line end; its own finding says what it is.
    if (std::strcmp(code, "\n") == 0) continue;
    if (repeated_.size() == kMaxFindings) {
      ++repeatedBeyond_;
      continue;
    }
    const std::string first = std::to_string(lineOfSlot(repeat.firstSlot));
    repeated_.push_back({lineOfSlot(repeat.slot),
                         "code " + codeText(code) + " is also on line " + first + "; only line " + first + " is matched"});
  }
}

void ListCheck::finish() {
  if (finished_) return;
  finished_ = true;
  endLine();
  // Both are in line order; a line's repeated code comes after its other
  // findings.
  std::size_t next = 0;
  for (const Finding& finding : held_) {
    for (; next < repeated_.size() && repeated_[next].line < finding.line; ++next) {
      deliver(repeated_[next].line, repeated_[next].text);
    }
    deliver(finding.line, finding.text);
  }
  for (; next < repeated_.size(); ++next) deliver(repeated_[next].line, repeated_[next].text);
  notWritten_ += heldBeyond_ + repeatedBeyond_;
  if (notWritten_ > 0) sink_.moreFindings(notWritten_);
}

}  // namespace tollvane
