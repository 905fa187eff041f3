// Reads the earlier quote list into the share table.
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

}  // namespace tollvane
