// An index from code to the first earlier-list slot that holds it, so that a
// later-list line is matched without a scan of the whole earlier list.
#pragma once

#include <cstddef>
#include <cstdint>
#include "lists/share_table.h"
#include "platform/zero_block.h"

namespace tollvane {

class CodeIndex {
 public:
  // Indexes the codes of slots 1 to `entryCount`; of equal codes only the
  // first, the one with the lowest slot number, is kept. The hash is keyed
  // with a seed drawn for each index, so that no list can be made to collide
  // in every run; what is found never depends on it.
  CodeIndex(const ShareTable& table, std::size_t entryCount);
  // The same with a given seed, for tests that need one bucket order.
  CodeIndex(const ShareTable& table, std::size_t entryCount, std::uint64_t seed);

  // The first slot whose code equals `code` byte for byte up to its
  // terminator, or 0 when there is none.
  std::size_t find(const char* code) const;

  // Starts fetching the memory where find(code) begins. Work done between
  // the two overlaps the fetch, which for a long list is a cache miss.
  void prefetch(const char* code) const;

  // The longest distance of an indexed code from its home bucket: the most
  // buckets a lookup of an indexed code reads beyond the first.
  std::size_t longestProbe() const;

 private:
  // A code up to its terminator, zero-padded to twelve bytes; codes hold no
  // NUL bytes, so equal keys are equal codes.
  struct Key {
    std::uint64_t low;
    std::uint32_t high;
    bool operator==(const Key&) const = default;
  };
  // Sixteen bytes: four buckets to a cache line, none straddling two, and
  // half the fresh memory of a bucket that also held the price (the caller
  // reads that from the matched slot, whose cache line it writes anyway).
  struct Bucket {
    std::uint64_t keyLow;
    std::uint32_t keyHigh;
    std::uint32_t slot;  // 0 marks an empty bucket
    Key key() const { return {keyLow, keyHigh}; }
  };
  static_assert(sizeof(Bucket) == 16);

  static Key keyOf(const char* code);
  std::size_t homeOf(const Key& key) const;
  void insert(const Key& key, std::size_t home, std::size_t slot);

  ZeroBlock<Bucket> buckets_;
  std::size_t mask_ = 0;
  std::uint64_t seed_ = 0;
};

}  // namespace tollvane
