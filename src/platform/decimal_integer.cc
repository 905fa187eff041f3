// Conversion of a decimal text to a 32-bit integer, wrapping as a 32-bit atol does.
#include "platform/decimal_integer.h"

#include "platform/number_scan.h"

namespace tollvane {

std::int32_t toInt32Wrapping(const char* text) {
  const char* p = text;
  while (isWhiteSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  std::uint32_t value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10u + static_cast<std::uint32_t>(*p++ - '0');
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace tollvane
