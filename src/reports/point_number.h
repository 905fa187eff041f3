// The number texts of the reports in the form that the page and the CSV
// use: a decimal point instead of the comma and no percent sign.
#pragma once

#include <string_view>

#include "lists/number_text.h"

namespace tollvane {

// `text` with its decimal comma turned into a point and a trailing "%"
// removed: "12,50" gives "12.50", "-6,17%" gives "-6.17". A change that
// cannot be computed has no number; the caller leaves it empty.
inline NumberText pointNumber(const NumberText& text) {
  std::string_view digits = text.view();
  if (digits.ends_with('%')) digits.remove_suffix(1);
  NumberText number(digits);
  // The comma is found in `text`, not in the copy just made.
  if (const std::size_t comma = digits.rfind(','); comma != std::string_view::npos) number[comma] = '.';
  return number;
}

}  // namespace tollvane
