#include "lists/number_text.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace tollvane {

// The first step of the change keeps a 64-bit significand, as the x87 does.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the change computation needs an 80-bit long double");
static_assert(std::numeric_limits<double>::is_iec559, "prices are IEEE doubles");
#ifdef __FAST_MATH__
#error "Fixed-decimal printing and the change computation need exact IEEE arithmetic"
#endif

void toDecimalComma(NumberText& text, char find, char replacement) {
  const char* last = std::strrchr(text.c_str(), find);
  if (last != nullptr) text[static_cast<std::size_t>(last - text.c_str())] = replacement;
}

NumberText formatPriceText(double price) {
  NumberText text;
  text.print("%.3lf", price);
  std::size_t length = text.size();
  while (length > 0 && text[length - 1] == '0') --length;
  text.truncate(length);
  if (length != 0 && text[length - 1] == '.') {
    text.append("00", 2);
  } else if (length > 1 && text[length - 2] == '.') {
    text.append("0", 1);
  }
  toDecimalComma(text, '.', ',');
  return text;
}

NumberText formatChangeText(double earlierPrice, double laterPrice) {
  NumberText text;
  if (earlierPrice == 0 || (std::isinf(earlierPrice) && std::isinf(laterPrice))) {
    text.assign(kNoChangeText);
    return text;
  }
  double t;
  if (std::isnan(laterPrice) || std::isnan(earlierPrice)) {
    // The steps below keep a NaN a NaN; its sign is the later price's when
    // that is a NaN, which the x87 would not promise with two NaN operands.
    t = std::isnan(laterPrice) ? laterPrice : earlierPrice;
  } else {
    const bool finite = std::isfinite(earlierPrice) && std::isfinite(laterPrice);
    t = static_cast<double>(static_cast<long double>(laterPrice) * 100.0L / static_cast<long double>(earlierPrice) - 100.0L);
    if (finite && std::isinf(t)) {
      text.assign(kNoChangeText);
      return text;
    }
    t = t * 100;
    if (finite && std::isinf(t)) {
      text.assign(kNoChangeText);
      return text;
    }
    t = std::floor(t + 0.5);
    t = t / 100;
  }
  text.print("%.2lf", t);
  toDecimalComma(text, '.', ',');
  text.append("%", 1);
  return text;
}

}  // namespace tollvane
