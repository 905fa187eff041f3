// The table in which a run keeps its data. Slot 0 holds the later-list line
// being handled, slots 1 and up hold the earlier list in file order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lists/line_scan.h"
#include "platform/zero_block.h"

namespace tollvane {

struct ShareRecord {
  // The code and the name, trailing blanks removed. Earlier-list slots hold
  // their line's; slot 0 holds the current later-list line's.
  char code[kCodeWidth + 1];
  char name[kNameWidth + 1];
  // The price read from the earlier list, 0 where none was read.
  double earlierPrice;
  // Slot 0: the current later-list line's price. Earlier-list slots: the price
  // of the latest later-list line that matched the slot.
  double laterPrice;
  // 0 until a later-list line matches the slot, then the slot's own number.
  std::int32_t earlierRank;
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

  // The scratch slot.
  ShareRecord& scratch() { return slots_[0]; }
  const ShareRecord& scratch() const { return slots_[0]; }

 private:
  ZeroBlock<ShareRecord> slots_;
};

}  // namespace tollvane
