#include "lists/code_index.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace tollvane {

CodeIndex::Key CodeIndex::keyOf(const char* code) {
  char bytes[16] = {};
  std::memcpy(bytes, code, strnlen(code, kCodeWidth));
  Key key{};
  std::memcpy(&key.low, bytes, 8);
  std::memcpy(&key.high, bytes + 8, 8);
  return key;
}

std::size_t CodeIndex::hashOf(const Key& key) {
  std::uint64_t h = key.low * 0x9E3779B97F4A7C15ULL;
  h ^= (key.high + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL;
  h ^= h >> 29;
  return static_cast<std::size_t>(h);
}

void CodeIndex::insert(const Key& key, std::size_t home, std::size_t slot, double earlierPrice) {
  std::size_t i = home;
  while (buckets_[i].slot != 0 && !(buckets_[i].key == key)) i = (i + 1) & mask_;
  if (buckets_[i].slot == 0) buckets_[i] = {key, earlierPrice, static_cast<std::uint32_t>(slot)};
}

CodeIndex::CodeIndex(const ShareTable& table, std::size_t entryCount) {
  if (entryCount >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  std::size_t capacity = 16;
  while (capacity < entryCount * 2) capacity *= 2;
  buckets_.assign(capacity, Bucket{});
  mask_ = capacity - 1;
  // The buckets of consecutive codes lie far apart. Hashing a batch of codes
  // and fetching their buckets before inserting them, in slot order, lets
  // the cache misses overlap.
  constexpr std::size_t kBatch = 16;
  Key keys[kBatch];
  std::size_t homes[kBatch];
  for (std::size_t first = 1; first <= entryCount; first += kBatch) {
    const std::size_t count = std::min(kBatch, entryCount + 1 - first);
    for (std::size_t i = 0; i < count; ++i) {
      keys[i] = keyOf(table[first + i].code);
      homes[i] = hashOf(keys[i]) & mask_;
      __builtin_prefetch(&buckets_[homes[i]], 1);
    }
    for (std::size_t i = 0; i < count; ++i) insert(keys[i], homes[i], first + i, table[first + i].earlierPrice);
  }
}

void CodeIndex::prefetch(const char* code) const { __builtin_prefetch(&buckets_[hashOf(keyOf(code)) & mask_]); }

CodeIndex::Match CodeIndex::lookup(const char* code) const {
  Key key = keyOf(code);
  for (std::size_t i = hashOf(key) & mask_;; i = (i + 1) & mask_) {
    const Bucket& bucket = buckets_[i];
    if (bucket.slot == 0) return {0, 0};
    if (bucket.key == key) return {bucket.slot, bucket.earlierPrice};
  }
}

}  // namespace tollvane
