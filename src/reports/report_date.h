// The day, month and year of a date value as the reports print them.
#pragma once

#include <cstdint>

namespace tollvane {

struct ReportDate {
  // Printed with "%02u" and "%04u" as unsigned 32-bit numbers, so that odd
  // arguments (negative, or not dates at all) print what the templates give.
  unsigned day;
  unsigned month;
  unsigned year;
};

// Splits yyyymmdd by truncating division: day = v mod 100,
// month = (v div 100) mod 100, year = v div 10000.
inline ReportDate splitDate(std::int32_t value) {
  return {static_cast<unsigned>(value % 100), static_cast<unsigned>(value / 100 % 100),
          static_cast<unsigned>(value / 10000)};
}

}  // namespace tollvane
