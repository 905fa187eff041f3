// The number texts of the reports in the form that the page and the CSV
// use: a decimal point instead of the comma and no percent sign.
#pragma once

#include <cstring>
#include <string_view>

#include "lists/number_text.h"

namespace tollvane {

// A report's number text read with a decimal point for its comma and
// without a trailing "%": "12,50" is 12.50, "-6,17%" is -6.17. It refers to
// the report's text and puts the point only into the copies it writes, so
// the numbers of a row cost no copy of their own. A change that cannot be
// computed has no number; the caller leaves it empty.
class PointNumber {
 public:
  PointNumber() = default;
  explicit PointNumber(const NumberText& text) : digits_(text.view()) {
    if (digits_.ends_with('%')) digits_.remove_suffix(1);
    comma_ = digits_.rfind(',');
  }

  std::size_t size() const { return digits_.size(); }
  // The text with its comma still in place: two numbers are equal when
  // these are, and a digit tells what it tells in the number.
  std::string_view commaText() const { return digits_; }

  // Writes the number at `out`, which has room for size() bytes, and
  // returns its end.
  char* write(char* out) const {
    std::memcpy(out, digits_.data(), digits_.size());
    if (comma_ != std::string_view::npos) out[comma_] = '.';
    return out + digits_.size();
  }
  // The number as a text of its own, for a print.
  NumberText text() const {
    NumberText number(digits_);
    if (comma_ != std::string_view::npos) number[comma_] = '.';
    return number;
  }

 private:
  // Empty, not null, when there is no number, as memcpy needs.
  std::string_view digits_ = "";
  std::size_t comma_ = std::string_view::npos;
};

}  // namespace tollvane
