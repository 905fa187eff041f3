#include "lists/code_index.h"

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

CodeIndex::CodeIndex(const ShareTable& table, std::size_t entryCount) {
  if (entryCount >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  std::size_t capacity = 16;
  while (capacity < entryCount * 2) capacity *= 2;
  buckets_.assign(capacity, Bucket{});
  mask_ = capacity - 1;
  for (std::size_t slot = 1; slot <= entryCount; ++slot) {
    Key key = keyOf(table[slot].code);
    std::size_t i = hashOf(key) & mask_;
    while (buckets_[i].slot != 0 && !(buckets_[i].key == key)) i = (i + 1) & mask_;
    if (buckets_[i].slot == 0) buckets_[i] = {key, static_cast<std::uint32_t>(slot)};
  }
}

std::size_t CodeIndex::find(const char* code) const {
  Key key = keyOf(code);
  for (std::size_t i = hashOf(key) & mask_;; i = (i + 1) & mask_) {
    if (buckets_[i].slot == 0) return 0;
    if (buckets_[i].key == key) return buckets_[i].slot;
  }
}

}  // namespace tollvane
