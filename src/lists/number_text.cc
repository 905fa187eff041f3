// Number texts: price and change texts with a decimal comma, and the fixed-size text that holds them.
#include "lists/number_text.h"

#include <algorithm>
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

void NumberText::assign(std::string_view text) {
  size_ = 0;
  append(text);
}

void NumberText::append(std::string_view text) {
  const std::size_t size = std::min(text.size(), kCapacity - size_);
  std::memcpy(text_ + size_, text.data(), size);
  size_ += size;
  text_[size_] = '\0';
}

void NumberText::assignFixedDecimal(double value, int decimals) {
  size_ = formatFixedDecimal(value, decimals, text_);
  text_[size_] = '\0';
}

void NumberText::truncate(std::size_t size) {
  if (size < size_) {
    size_ = size;
    text_[size_] = '\0';
  }
}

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
  text.assignFixedDecimal(price, 3);
  // A finite price ends in a point and three decimals, the third of which
  // goes when it is 0; infinity and NaN have no point and stay as they are.
  const std::size_t size = text.size();
  if (size >= 4 && text[size - 4] == '.') {
    text[size - 4] = ',';
    if (text[size - 1] == '0') text.truncate(size - 1);
  }
  return text;
}

std::optional<double> priceChange(double earlierPrice, double laterPrice) {
  if (earlierPrice == 0 || (std::isinf(earlierPrice) && std::isinf(laterPrice))) return std::nullopt;
  if (std::isnan(laterPrice) || std::isnan(earlierPrice)) {
    // The steps below keep a NaN a NaN; its sign is the later price's when
    // that is a NaN, which the x87 would not promise with two NaN operands.
    return std::isnan(laterPrice) ? laterPrice : earlierPrice;
  }
  const bool finite = std::isfinite(earlierPrice) && std::isfinite(laterPrice);
  double change =
      static_cast<double>(static_cast<long double>(laterPrice) * 100.0L / static_cast<long double>(earlierPrice) - 100.0L);
  // Divided by a negative earlier price, the quotient has the opposite sign
  // of the price movement; turned round, a rise is a gain.
  if (earlierPrice < 0) change = -change;
  if (finite && (std::isinf(change) || std::isinf(change * 100))) return std::nullopt;
  return change;
}

NumberText formatChangeText(std::optional<double> change) {
  NumberText text;
  if (!change) {
    text.assign(kNoChangeText);
    return text;
  }
  double t = *change;
  // A NaN is printed as it is, its sign kept.
  if (!std::isnan(t)) t = std::floor(t * 100 + 0.5) / 100;
  text.assignFixedDecimal(t, 2);
  toDecimalComma(text, '.', ',');
  text.append("%");
  return text;
}

}  // namespace tollvane
