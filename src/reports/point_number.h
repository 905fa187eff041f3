// The number texts of the reports in the form that the page and the CSV
// use: a decimal point instead of the comma and no percent sign.
#pragma once

#include "lists/number_text.h"

namespace tollvane {

// `text` with its decimal comma turned into a point and a trailing "%"
// removed: "12,50" gives "12.50", "-6,17%" gives "-6.17". The seven hyphens
// of a change that cannot be computed give the empty text.
inline NumberText pointNumber(const NumberText& text) {
  if (text.view() == kNoChangeText) return NumberText();
  NumberText number = text;
  toDecimalComma(number, ',', '.');
  if (number.size() > 0 && number[number.size() - 1] == '%') number.truncate(number.size() - 1);
  return number;
}

}  // namespace tollvane
