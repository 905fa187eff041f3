// The number texts of a ranking row: prices with two or three decimals and
// the percentage change, all with a decimal comma.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/fixed_decimal.h"
#include "platform/text_template.h"

namespace tollvane {

// A NUL-terminated number text. It holds the text of any double whole,
// however long (a price beyond 1e308 with three decimals is 314 characters),
// and a percent sign behind it; anything past its capacity is dropped.
class NumberText final {
 public:
  static constexpr std::size_t kCapacity = kFixedDecimalCapacity + 1;

  NumberText() { text_[0] = '\0'; }
  explicit NumberText(std::string_view text) { assign(text); }
  NumberText(const NumberText& other) { assign(other.view()); }
  NumberText& operator=(const NumberText& other) {
    if (this != &other) assign(other.view());
    return *this;
  }

  void assign(std::string_view text);
  void append(std::string_view text);
  // Replaces the text by `value` printed with `decimals` decimals.
  void assignFixedDecimal(double value, int decimals);
  // Cuts the text to its first `size` characters.
  void truncate(std::size_t size);

  std::size_t size() const { return size_; }
  std::string_view view() const { return {text_, size_}; }
  // The text as a print argument; a number text holds no newline.
  CheckedText plain() const { return {view()}; }
  char& operator[](std::size_t i) { return text_[i]; }
  char operator[](std::size_t i) const { return text_[i]; }

 private:
  // Only the text up to its terminator is ever read, so the rest is left
  // uninitialised: number texts are made several times for every row.
  char text_[kCapacity + 1];
  std::size_t size_ = 0;
};

// Replaces the last `find` in `text` by `replacement`; leaves the text alone
// when it holds none.
void toDecimalComma(NumberText& text, char find, char replacement);

// The price printed with three decimals, then cut to two where the third is
// 0, with a decimal comma: 12.5 gives "12,50", 3.14159 "3,142".
NumberText formatPriceText(double price);

// The change from `earlierPrice` to `laterPrice` in percent, before it is
// rounded. Its sign is that of the price movement, also from a negative
// earlier price: -5 to -10 is -100. None where the change cannot be
// computed: an earlier price of 0, two infinite prices, or finite prices
// whose quotient overflows, or does when it is rounded to hundredths.
std::optional<double> priceChange(double earlierPrice, double laterPrice);

// A change rounded to hundredths, half upwards, with a decimal comma and a
// percent sign: "10,00%"; seven hyphens for none.
NumberText formatChangeText(std::optional<double> change);

// The change text of a row without an earlier price.
inline constexpr const char* kNoChangeText = "-------";

}  // namespace tollvane
