#include "lists/quote_list_reader.h"

#include "lists/line_scan.h"
#include "platform/number_scan.h"

namespace tollvane {
namespace {

// Puts a terminator behind the field's `width` characters and turns its
// trailing TABs and SPACEs into terminators too.
void trimTrailingBlanks(char* text, std::size_t width) {
  text[width] = '\0';
  std::size_t length = 0;
  while (length < width && text[length] != '\0') ++length;
  while (length > 0 && isBlank(text[length - 1])) text[--length] = '\0';
}

}  // namespace

EarlierListResult readEarlierList(LineReader& list, ShareTable& table) {
  std::size_t count = 0;
  char unusedName[kNameWidth];
  for (;;) {
    ReadStatus status = list.readLine();
    if (status == ReadStatus::kEnd) return {true, count};
    if (status == ReadStatus::kError) return {false, count};
    ShareRecord& entry = table.slotGrowing(++count);
    scanQuoteLine(list.line(), entry.code, unusedName, entry.earlierPrice);
    trimTrailingBlanks(entry.code, kCodeWidth);
  }
}

CodeHint nextCodeHint(const LineReader& list) {
  const std::string_view ahead = list.readAhead();
  CodeHint hint{};
  std::size_t length = 0;
  while (length < kCodeWidth && length < ahead.size() && ahead[length] != '\0' && ahead[length] != '\r' &&
         ahead[length] != '\n') {
    hint.code[length] = ahead[length];
    ++length;
  }
  trimTrailingBlanks(hint.code, length);
  return hint;
}

ReadStatus readLaterLine(LineReader& list, ShareTable& table) {
  ReadStatus status = list.readLine();
  if (status != ReadStatus::kLine) return status;
  ShareRecord& line = table.scratch();
  scanQuoteLine(list.line(), line.code, line.name, line.laterPrice);
  trimTrailingBlanks(line.code, kCodeWidth);
  trimTrailingBlanks(line.name, kNameWidth);
  return status;
}

}  // namespace tollvane
