// The code index: an open-addressing hash table of the earlier list's codes.
#include "lists/code_index.h"

#include <algorithm>
#include <chrono>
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

namespace {

// The splitmix64 finaliser: every input bit reaches every output bit.
std::uint64_t avalanche(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  x ^= x >> 31;
  return x;
}

// A seed that differs from run to run: the clock and the addresses that
// address-space randomisation moves. It needs to be unknown to whoever
// writes a list, not strong.
std::uint64_t freshSeed(const void* local) {
  const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const auto stack = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(local));
  const auto code = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&avalanche));
  return avalanche(ticks ^ avalanche(stack ^ avalanche(code)));
}

}  // namespace

// Both words of the key pass through the finaliser, so every byte of the
// code reaches the low bits that pick the bucket.
std::size_t CodeIndex::homeOf(const Key& key) const {
  return static_cast<std::size_t>(avalanche(avalanche(key.low ^ seed_) ^ key.high)) & mask_;
}

void CodeIndex::insert(const Key& key, std::size_t home, std::size_t slot, double earlierPrice) {
  std::size_t i = home;
  while (buckets_[i].slot != 0 && !(buckets_[i].key == key)) i = (i + 1) & mask_;
  if (buckets_[i].slot == 0) buckets_[i] = {key, earlierPrice, static_cast<std::uint32_t>(slot)};
}

CodeIndex::CodeIndex(const ShareTable& table, std::size_t entryCount) : CodeIndex(table, entryCount, freshSeed(&table)) {}

namespace {

// At least twice as many buckets as entries, a power of two.
std::size_t capacityFor(std::size_t entryCount) {
  if (entryCount >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  std::size_t capacity = 16;
  while (capacity < entryCount * 2) capacity *= 2;
  return capacity;
}

}  // namespace

// The buckets come zero-filled, that is empty, from the kernel.
CodeIndex::CodeIndex(const ShareTable& table, std::size_t entryCount, std::uint64_t seed)
    : buckets_(capacityFor(entryCount)), mask_(buckets_.size() - 1), seed_(seed) {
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
      homes[i] = homeOf(keys[i]);
      __builtin_prefetch(&buckets_[homes[i]], 1);
    }
    for (std::size_t i = 0; i < count; ++i) insert(keys[i], homes[i], first + i, table[first + i].earlierPrice);
  }
}

void CodeIndex::prefetch(const char* code) const { __builtin_prefetch(&buckets_[homeOf(keyOf(code))]); }

CodeIndex::Match CodeIndex::lookup(const char* code) const {
  Key key = keyOf(code);
  for (std::size_t i = homeOf(key);; i = (i + 1) & mask_) {
    const Bucket& bucket = buckets_[i];
    if (bucket.slot == 0) return {0, 0};
    if (bucket.key == key) return {bucket.slot, bucket.earlierPrice};
  }
}

std::size_t CodeIndex::longestProbe() const {
  std::size_t longest = 0;
  for (std::size_t i = 0; i < buckets_.size(); ++i) {
    if (buckets_[i].slot == 0) continue;
    longest = std::max(longest, (i - homeOf(buckets_[i].key)) & mask_);
  }
  return longest;
}

}  // namespace tollvane
