// Reading the earlier quote list into the share table and the later list
// line by line.
#include "lists/quote_list_reader.h"

#include <vector>

#include "lists/line_scan.h"
#include "platform/read_block.h"

namespace tollvane {

EarlierListResult readEarlierList(LineReader& list, ShareTable& table, const std::function<WorkerPool&()>& workers) {
  // A block of reads for each worker is read, then all are scanned at once.
  constexpr std::size_t kBlockReads = 2048;
  WorkerPool* pool = nullptr;
  std::vector<ReadBlock> blocks;
  blocks.emplace_back(kBlockReads);
  std::vector<std::size_t> firstSlots;
  std::size_t count = 0;
  for (;;) {
    ReadStatus status = ReadStatus::kLine;
    firstSlots.clear();
    while (firstSlots.size() < blocks.size() && status == ReadStatus::kLine) {
      status = blocks[firstSlots.size()].fill(list);
      firstSlots.push_back(count + 1);
      count += blocks[firstSlots.size() - 1].size();
    }
    // The table grows before anything is scanned into it, since growing may
    // move its slots.
    if (count > 0) table.slotGrowing(count);
    const auto scanBlock = [&](std::size_t b) {
      for (std::size_t i = 0; i < blocks[b].size(); ++i) {
        ShareRecord& entry = table[firstSlots[b] + i];
        scanAndTrimQuoteLine(blocks[b][i], entry.code, entry.name, entry.earlierPrice);
      }
    };
    if (pool != nullptr) {
      pool->runEach(firstSlots.size(), scanBlock);
    } else {
      for (std::size_t b = 0; b < firstSlots.size(); ++b) scanBlock(b);
    }
    if (status == ReadStatus::kEnd) return {true, count};
    if (status == ReadStatus::kError) return {false, count};
    if (pool == nullptr && workers) {
      pool = &workers();
      while (blocks.size() < pool->threads()) blocks.emplace_back(kBlockReads);
    }
  }
}

ReadStatus LaterListReader::readLine() {
  const ReadStatus status = list_.readLine();
  if (status != ReadStatus::kLine) return status;
  scanLaterLine(list_.text(), line_);
  return status;
}

}  // namespace tollvane
