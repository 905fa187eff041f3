// Scanning later-list reads over the line before them.
#include "lists/later_line.h"

namespace tollvane {

bool scanLaterLine(std::string_view text, LaterLine& line, bool decimalComma) {
  const ScannedName name = scanAndTrimQuoteLine(text, line.code, line.name, line.price, decimalComma);
  line.nameLength = static_cast<std::uint8_t>(name.length);
  line.nameHasNewline = name.hasNewline;
  return name.setEveryField;
}

LaterLine laterLineAfter(const ReadBlock& block, const LaterLine& before, bool decimalComma) {
  LaterLine line = before;
  std::size_t from = 0;
  for (std::size_t i = block.size(); i-- > 0;) {
    // Each try gets a zeroed line of its own, so a short read's partial scan never reaches `line`.
    LaterLine alone{};
    if (scanLaterLine(block[i], alone, decimalComma)) {
      line = alone;
      from = i + 1;
      break;
    }
  }
  // If read 2 of reads 0 to 4 set every field, 3 and 4 are scanned again, now over it; if none
  // did, all go over `before`.
  for (std::size_t i = from; i < block.size(); ++i) scanLaterLine(block[i], line, decimalComma);
  return line;
}

}  // namespace tollvane
