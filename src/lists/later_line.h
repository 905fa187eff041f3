// A later-list line as the run takes it from its read: code and name
// trimmed, the price, and what the scan found in the name.
#pragma once

#include <cstdint>
#include <string_view>

#include "lists/line_scan.h"

namespace tollvane {

struct LaterLine {
  // NUL-terminated; bytes behind the terminator stay from earlier lines.
  char code[kCodeWidth + 1];
  char name[kNameWidth + 1];
  double price;
  // The name's length up to its terminator, and whether it holds a newline
  // (the line end of a short line, or one that an earlier short line left
  // behind).
  std::uint8_t nameLength;
  bool nameHasNewline;

  std::string_view nameText() const { return {name, nameLength}; }
};

}  // namespace tollvane
