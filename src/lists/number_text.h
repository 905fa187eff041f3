// The number texts of a ranking row: prices with two or three decimals and
// the percentage change, all with a decimal comma.
#pragma once

#include "platform/format.h"

namespace tollvane {

// A number text. It holds the text of any double whole, however long.
using NumberText = TextBuffer;

// Replaces the last `find` in `text` by `replacement`; leaves the text alone
// when it holds none.
void toDecimalComma(NumberText& text, char find, char replacement);

// The price printed with three decimals, then cut to two where the third is
// 0, with a decimal comma: 12.5 gives "12,50", 3.14159 "3,142".
NumberText formatPriceText(double price);

// The change from `earlierPrice` to `laterPrice` in percent, rounded to
// hundredths, half upwards, with a decimal comma and a percent sign: "10,00%".
// Seven hyphens where the change cannot be computed: an earlier price of 0,
// two infinite prices, or finite prices whose quotient overflows.
NumberText formatChangeText(double earlierPrice, double laterPrice);

// The change text of a row without an earlier price.
inline constexpr const char* kNoChangeText = "-------";

}  // namespace tollvane
