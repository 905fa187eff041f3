// The fixed-column scan of one quote-list read and the trimming of its fields.
#include "lists/line_scan.h"

#include <algorithm>
#include <cstring>

#include "platform/grouped_number.h"
#include "platform/number_scan.h"

namespace tollvane {

bool scanQuoteLine(std::string_view line, char* code, char* name, double& price, bool decimalComma) {
  const char* p = line.data();
  const char* end = p + line.size();

  auto takeCharacters = [&](char* field, std::size_t width) {
    std::size_t count = std::min(width, static_cast<std::size_t>(end - p));
    std::memcpy(field, p, count);
    p += count;
    return count != 0;
  };
  if (!takeCharacters(code, kCodeWidth)) return false;
  if (!takeCharacters(name, kNameWidth)) return false;

  while (p != end && isWhiteSpace(*p)) ++p;
  double value = 0;
  const char* stop = nullptr;
  if (!(decimalComma ? scanDecimalCommaPrice(p, end, value, stop) : scanPrice(p, end, value, stop))) return false;
  price = value;
  return true;
}

namespace {

// Terminates a field of `width` characters whose first `length` hold no
// NUL, and turns its trailing blanks into terminators. Returns the length
// left.
std::size_t trimFrom(char* field, std::size_t width, std::size_t length) {
  field[width] = '\0';
  while (length > 0 && isBlank(field[length - 1])) field[--length] = '\0';
  return length;
}

}  // namespace

ScannedName scanAndTrimQuoteLine(std::string_view line, char* code, char* name, double& price,
                                 bool decimalComma) {
  const bool priceRead = scanQuoteLine(line, code, name, price, decimalComma);
  // A field that the line filled holds no NUL, since the line holds none, so
  // its length is its width. Only a field that kept bytes of an earlier line
  // needs a search for its end.
  trimFrom(code, kCodeWidth, line.size() >= kCodeWidth ? kCodeWidth : strnlen(code, kCodeWidth));
  const std::size_t nameLength =
      trimFrom(name, kNameWidth, line.size() >= kCodeWidth + kNameWidth ? kNameWidth : strnlen(name, kNameWidth));
  // A read's only newline is its last character. A line with a character
  // behind the name's columns has it there, and the name is all the line's.
  const bool hasNewline =
      line.size() <= kCodeWidth + kNameWidth && std::memchr(name, '\n', nameLength) != nullptr;
  // A price is only read behind both text fields, which the line then filled.
  return {nameLength, hasNewline, priceRead};
}

}  // namespace tollvane
