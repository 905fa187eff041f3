// A later-list line as the run takes it from its read: code and name
// trimmed, the price, and what the scan found in the name.
#pragma once

#include <cstdint>
#include <string_view>

#include "lists/line_scan.h"
#include "platform/text_template.h"
#include "platform/read_block.h"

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

  // The name and its newline fact as one print argument.
  CheckedText nameText() const { return {{name, nameLength}, nameHasNewline}; }
};

// Scans the read `text` over `line` (its price with a decimal comma when
// `decimalComma`), the line read before it: what a short
// line does not reach keeps that line's bytes as they stood after its
// trimming. Returns whether the read set every field, so that `line` no
// longer holds anything of the line before.
bool scanLaterLine(std::string_view text, LaterLine& line, bool decimalComma = false);

// The line that the reads of `block` leave, scanned one after another over
// `before`. Only the reads after the last one that set every field are
// scanned over the line before them, so this is mostly one scan.
LaterLine laterLineAfter(const ReadBlock& block, const LaterLine& before, bool decimalComma = false);

}  // namespace tollvane
