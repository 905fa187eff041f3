// An index from code to the first earlier-list slot that holds it, so that a
// later-list line is matched without a scan of the whole earlier list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lists/share_table.h"

namespace tollvane {

class CodeIndex {
 public:
  // Indexes the codes of slots 1 to `entryCount`; of equal codes only the
  // first, the one with the lowest slot number, is kept.
  CodeIndex(const ShareTable& table, std::size_t entryCount);

  // The first slot whose code equals `code` byte for byte up to its
  // terminator, or 0 when there is none.
  std::size_t find(const char* code) const;

 private:
  // A code up to its terminator, zero-padded; codes hold no NUL bytes, so
  // equal keys are equal codes.
  struct Key {
    std::uint64_t low;
    std::uint64_t high;
    bool operator==(const Key&) const = default;
  };
  struct Bucket {
    Key key;
    std::uint32_t slot;  // 0 marks an empty bucket
  };

  static Key keyOf(const char* code);
  static std::size_t hashOf(const Key& key);

  std::vector<Bucket> buckets_;
  std::size_t mask_ = 0;
};

}  // namespace tollvane
