// How the findings of --check quote what they found in a list.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tollvane {

// A quoted text of more characters is cut behind them and marked "...".
inline constexpr std::size_t kMaxQuoted = 20;

// `text` in double quotes, written as a C string literal would be: the
// quote, the backslash and control characters as backslash escapes, and
// every byte from 0x7F up as \xHH, since a terminal may not show the list's
// code page.
std::string quoted(std::string_view text);

// A code as it stands when it is all printable ASCII without blanks or
// quotes, otherwise quoted.
std::string codeText(std::string_view code);

}  // namespace tollvane
