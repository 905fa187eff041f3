// Escaping a name for a table cell of the HTML report. The ampersand, the
// angle brackets, the double quote and three letters of code page 850 become
// character entities; every other byte passes unchanged.
#pragma once

#include <cstddef>
#include <string_view>

#include "lists/line_scan.h"
#include "reports/converted_text.h"

namespace tollvane {

// The longest escape of a name: eight bytes for each of its bytes.
inline constexpr std::size_t kEscapedNameCapacity = kNameWidth * 8;

// An escaped name: the name itself when none of its bytes becomes an entity
// (most names), otherwise the escaped text.
using EscapedName = ConvertedText<kEscapedNameCapacity>;

// Escapes the name, at most kNameWidth bytes, from left to right: every
// byte of the name is looked at once, and an inserted entity is never looked
// at again. The result may refer to `name`.
EscapedName escapeHtml(std::string_view name);
// The same for a name field: at most kNameWidth bytes up to its terminator.
EscapedName escapeHtml(const char* name);

}  // namespace tollvane
