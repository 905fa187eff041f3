// Reading a list's date from its name.
#include "run/list_date.h"

#include <cstring>
#include <optional>

#include "platform/decimal_integer.h"
#include "platform/number_scan.h"

namespace tollvane {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The last path component of `argument`.
const char* lastComponent(const char* argument) {
  const char* slash = std::strrchr(argument, '/');
  return slash != nullptr ? slash + 1 : argument;
}

// Whether `name` begins with a number as atol reads one.
bool beginsWithNumber(const char* name) {
  while (isWhiteSpace(*name)) ++name;
  if (*name == '+' || *name == '-') ++name;
  return isDigit(*name);
}

// The `count` digits at `p` as a number, when they all are digits.
std::optional<std::int32_t> digitsAt(const char* p, int count) {
  std::int32_t value = 0;
  for (int i = 0; i < count; ++i) {
    if (!isDigit(p[i])) return std::nullopt;
    value = value * 10 + (p[i] - '0');
  }
  return value;
}

// The date written at `p` as yyyymmdd or yyyy-mm-dd, followed by no digit;
// the character before `p` is no digit. Each character is read only once
// those before it are known not to end the text.
std::optional<std::int32_t> dateAt(const char* p) {
  const std::optional<std::int32_t> year = digitsAt(p, 4);
  if (!year) return std::nullopt;
  if (const std::optional<std::int32_t> whole = digitsAt(p, 8); whole && !isDigit(p[8])) return whole;
  if (p[4] != '-') return std::nullopt;
  const std::optional<std::int32_t> month = digitsAt(p + 5, 2);
  if (!month || p[7] != '-') return std::nullopt;
  const std::optional<std::int32_t> day = digitsAt(p + 8, 2);
  if (!day || isDigit(p[10])) return std::nullopt;
  return *year * 10000 + *month * 100 + *day;
}

// The first date written in `name`.
std::optional<std::int32_t> dateIn(const char* name) {
  for (const char* p = name; *p != '\0'; ++p) {
    if (p != name && isDigit(p[-1])) continue;
    if (const std::optional<std::int32_t> date = dateAt(p)) return date;
  }
  return std::nullopt;
}

}  // namespace

std::int32_t listDate(const char* argument) {
  const char* name = lastComponent(argument);
  if (beginsWithNumber(name)) return toInt32Wrapping(name);
  return dateIn(name).value_or(0);
}

bool holdsDate(const char* argument) {
  const char* name = lastComponent(argument);
  return beginsWithNumber(name) || dateIn(name).has_value();
}

}  // namespace tollvane
