// Reading the earlier quote list into the share table and the later list
// line by line.
#include "lists/quote_list_reader.h"

#include "lists/line_scan.h"

namespace tollvane {

EarlierListResult readEarlierList(LineReader& list, ShareTable& table) {
  std::size_t count = 0;
  for (;;) {
    ReadStatus status = list.readLine();
    if (status == ReadStatus::kEnd) return {true, count};
    if (status == ReadStatus::kError) return {false, count};
    ShareRecord& entry = table.slotGrowing(++count);
    scanAndTrimQuoteLine(list.text(), entry.code, entry.name, entry.earlierPrice);
  }
}

ReadStatus LaterListReader::readLine() {
  const ReadStatus status = list_.readLine();
  if (status != ReadStatus::kLine) return status;
  const ScannedName name = scanAndTrimQuoteLine(list_.text(), line_.code, line_.name, line_.price);
  line_.nameLength = static_cast<std::uint8_t>(name.length);
  line_.nameHasNewline = name.hasNewline;
  return status;
}

}  // namespace tollvane
