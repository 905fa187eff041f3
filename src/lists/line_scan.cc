// The fixed-column scan of one quote-list read and the trimming of its fields.
#include "lists/line_scan.h"

#include <algorithm>
#include <cstring>

#include "platform/number_scan.h"

namespace tollvane {

void scanQuoteLine(std::string_view line, char* code, char* name, double& price) {
  const char* p = line.data();
  const char* end = p + line.size();

  auto takeCharacters = [&](char* field, std::size_t width) {
    std::size_t count = std::min(width, static_cast<std::size_t>(end - p));
    std::memcpy(field, p, count);
    p += count;
    return count != 0;
  };
  if (!takeCharacters(code, kCodeWidth)) return;
  if (!takeCharacters(name, kNameWidth)) return;

  while (p != end && isWhiteSpace(*p)) ++p;
  double value = 0;
  const char* stop = nullptr;
  if (scanPrice(p, end, value, stop)) price = value;
}

void trimTrailingBlanks(char* field, std::size_t width) {
  field[width] = '\0';
  std::size_t length = strnlen(field, width);
  while (length > 0 && isBlank(field[length - 1])) field[--length] = '\0';
}

void scanAndTrimQuoteLine(std::string_view line, char* code, char* name, double& price) {
  scanQuoteLine(line, code, name, price);
  trimTrailingBlanks(code, kCodeWidth);
  trimTrailingBlanks(name, kNameWidth);
}

}  // namespace tollvane
