// A small pair of quote lists that the end-to-end tests share: two shares
// in the earlier list, the first of them gone from the later list's first
// lines, and a new one.
#pragma once

#include <string>

#include "support/quote_lines.h"

namespace tollvane::testing {

inline const std::string kSmallEarlier =
    quoteLine("NSH", "NORDIC SHIPPING", "3.2") + quoteLine("HBH", "HARBOUR HOLDING", "12.345");
// HBH matched, then the new DLT.
inline const std::string kSmallLater = quoteLine("HBH", "HARBOUR HOLDING", "12.5") + quoteLine("DLT", "DELTA INDEX", "7");

// The text report's header for the dates 20240301 and 20240315.
inline const std::string kSmallTextHeader = "Period: 01-03-2024/15-03-2024\r\n\r\n";
// The text report's lines for kSmallEarlier and kSmallLater.
inline const std::string kSmallTextRows =
    "       1 (  2) HARBOUR HOLDING           12,50  (     12,345)\r\n"
    "       2 (---) DELTA INDEX                7,00  (   ------- )\r\n";

}  // namespace tollvane::testing
