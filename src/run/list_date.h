// The date of a quote list, read from the argument that names it.
#pragma once

#include <cstdint>

namespace tollvane {

// The date of a list argument, read from its last path component (what
// follows its last "/"). A component that begins, after white space and an
// optional sign, with a digit gives the number it begins with, so that
// quotes/20240301.txt is a list of 1 March 2024. Any other gives the first
// date written in it as yyyymmdd (eight digits) or yyyy-mm-dd, with no digit
// before or after it: prices-2024-03-01.csv and quotes_20240301.txt; and
// 0 when it holds none.
std::int32_t listDate(const char* argument);

// Whether listDate() found a date in `argument`: its last component begins
// with a number or holds a date.
bool holdsDate(const char* argument);

}  // namespace tollvane
