#include "lists/number_text.h"

#include <cfloat>
#include <cmath>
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
  // The point of a number text is near its end.
  for (std::size_t i = text.size(); i-- > 0;) {
    if (text[i] == find) {
      text[i] = replacement;
      return;
    }
  }
}

NumberText formatPriceText(double price) {
  NumberText text;
  text.print("%.3lf", price);
  // A finite price ends in a point and three decimals, the third of which
  // goes when it is 0; infinity and NaN have no point and stay as they are.
  const std::size_t size = text.size();
  if (size >= 4 && text[size - 4] == '.') {
    text[size - 4] = ',';
    if (text[size - 1] == '0') text.truncate(size - 1);
  }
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
