// Escaping a name for a table cell of the HTML report. The ampersand, the
// angle brackets, the double quote and three letters of code page 850 become
// character entities; every other byte passes unchanged.
#pragma once

#include <cstddef>

#include "lists/line_scan.h"

namespace tollvane {

// An escaped name: at most eight bytes for each of a name's bytes.
struct EscapedName {
  static constexpr std::size_t kCapacity = kNameWidth * 8;
  char text[kCapacity + 1];
  std::size_t size;
};

// Escapes the name, at most kNameWidth bytes up to its terminator, in one
// pass from left to right: every byte of the name is looked at once, and an
// inserted entity is never looked at again.
EscapedName escapeHtml(const char* name);

}  // namespace tollvane
