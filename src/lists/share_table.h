// The table in which a run keeps the earlier list: slots 1 and up hold its
// lines in file order, so that a slot's number is its earlier rank; slot 0
// stays empty.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "lists/line_scan.h"
#include "platform/zero_block.h"

namespace tollvane {

struct ShareRecord {
  // The code and the name, trailing blanks removed.
  char code[kCodeWidth + 1];
  char name[kNameWidth + 1];
  // The price read from the earlier list, 0 where none was read.
  double earlierPrice;
};

class ShareTable {
 public:
  static constexpr std::size_t kInitialSlots = 512;

  // Allocates kInitialSlots zero-filled slots. Throws std::bad_alloc.
  ShareTable();

  // Slot `index`, which must exist.
  ShareRecord& operator[](std::size_t index) { return slots_[index]; }
  const ShareRecord& operator[](std::size_t index) const { return slots_[index]; }

  // Slot `index`, growing the table with zero-filled slots when it is not
  // there yet, exactly as if the table had always been that large. Throws
  // std::bad_alloc when the table cannot grow.
  ShareRecord& slotGrowing(std::size_t index);

  // The number of slots, slot 0 included.
  std::size_t size() const { return slots_.size(); }

  // Marks slot `index`, which must exist, as matched by a later-list line.
  // Workers may mark slots at the same time.
  void markMatched(std::size_t index) {
    std::atomic_ref(matched_[index / 64]).fetch_or(std::uint64_t{1} << (index % 64), std::memory_order_relaxed);
  }
  // A slot's earlier rank as the reports show it: 0 until a later-list line
  // has matched the slot, then the slot's own number; 0 beyond the table.
  std::int32_t earlierRank(std::size_t index) const {
    if (index >= slots_.size() || (matched_[index / 64] >> (index % 64) & 1) == 0) return 0;
    return static_cast<std::int32_t>(index);
  }

 private:
  ZeroBlock<ShareRecord> slots_;
  // One bit for each slot, set once the slot is matched. Kept apart from the
  // slots, so that a match writes to a small block that stays in the cache
  // instead of to a slot far away in a long list.
  ZeroBlock<std::uint64_t> matched_;
};

}  // namespace tollvane
