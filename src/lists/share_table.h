// The table in which a run keeps the earlier list: slots 1 and up hold its
// lines in file order, so that a slot's number is its earlier rank; slot 0
// stays empty.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <cstring>

#include "lists/line_scan.h"
#include "lists/list_text.h"
#include "platform/zero_block.h"

namespace tollvane {

struct ShareRecord {
  // The code and the name, trailing blanks removed.
  char code[kCodeWidth + 1];
  char name[kNameWidth + 1];
  // The price read from the earlier list, 0 where none was read.
  double earlierPrice;
};

// The whole code and name of a line of a delimited list, in UTF-8: the
// record's code and name are only what the classic reports show of them.
struct FullText {
  const char* text;  // the code, the name right behind it
  std::uint32_t codeSize;
  std::uint32_t nameSize;

  std::string_view code() const { return {text, codeSize}; }
  std::string_view name() const { return {text + codeSize, nameSize}; }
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

  // Makes the table keep each slot's FullText: the earlier list is a
  // delimited one. Throws std::bad_alloc.
  void keepFullTexts();
  // Whether the table keeps them.
  bool hasFullTexts() const { return fullTexts_.has_value(); }
  // The FullText of slot `index`, which must exist, of a table that keeps
  // them; empty texts until one is set.
  const FullText& fullText(std::size_t index) const { return (*fullTexts_)[index]; }
  // Copies `code` and `name` into the table's own memory as the FullText of
  // slot `index`, which must exist. One thread at a time. Throws
  // std::bad_alloc.
  void setFullText(std::size_t index, std::string_view code, std::string_view name);
  // The code and the name of slot `index` as the page and the CSV show them.
  ListText shownCode(std::size_t index) const {
    return fullTexts_ ? ListText{(*fullTexts_)[index].code(), true} : ListText::ofField(slots_[index].code, kCodeWidth);
  }
  ListText shownName(std::size_t index) const {
    return fullTexts_ ? ListText{(*fullTexts_)[index].name(), true} : ListText::ofField(slots_[index].name, kNameWidth);
  }
  // The code that the code index takes for slot `index`: the whole code of
  // a delimited list, otherwise the code field up to its terminator.
  std::string_view indexedCode(std::size_t index) const {
    if (fullTexts_) return (*fullTexts_)[index].code();
    const ShareRecord& record = slots_[index];
    return {record.code, strnlen(record.code, kCodeWidth)};
  }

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
  // With a delimited earlier list, a FullText for each slot, and the blocks
  // of memory that hold their texts.
  std::optional<ZeroBlock<FullText>> fullTexts_;
  std::vector<std::unique_ptr<char[]>> textBlocks_;
  char* textsFree_ = nullptr;
  std::size_t textsLeft_ = 0;
};

}  // namespace tollvane
