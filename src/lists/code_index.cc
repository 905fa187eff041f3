// The code index: an open-addressing hash table of the earlier list's codes.
#include "lists/code_index.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <limits>
#include <new>

namespace tollvane {

// The field's first ten bytes are read as two words, which are then cut
// behind the first NUL. A copy of the code into a zeroed key would read
// back bytes just stored in pieces, which the processor has to wait for.
CodeIndex::Key CodeIndex::keyOf(const CodeField& code) {
  static_assert(kCodeWidth == 10 && std::endian::native == std::endian::little,
                "a code is read as 8 + 2 bytes, first byte lowest");
  std::uint64_t low = 0;
  std::memcpy(&low, code, 8);
  std::uint16_t tail = 0;
  std::memcpy(&tail, code + 8, 2);
  std::uint64_t high = tail;
  // Flags the lowest zero byte of `word` exactly (a borrow only runs upwards
  // from a zero byte, so flags above it may be false, never below it).
  auto lowestZeroByte = [](std::uint64_t word) {
    return (word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL;
  };
  // The bits of the bytes in front of byte `bytes`.
  auto bytesBelow = [](int bytes) { return bytes == 0 ? 0 : ~0ULL >> (64 - 8 * bytes); };
  if (const std::uint64_t zero = lowestZeroByte(low)) {
    low &= bytesBelow(std::countr_zero(zero) / 8);
    high = 0;
  } else if (const std::uint64_t tailZero = lowestZeroByte(high | ~0xFFFFULL)) {
    high &= bytesBelow(std::countr_zero(tailZero) / 8);
  }
  return {low, high};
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

// Seven buckets for every four entries, at least 16: three in seven stay
// empty, which keeps the probes short, and an entry costs 42 bytes at every
// size of list.
std::size_t capacityFor(std::size_t entryCount) {
  if (entryCount >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  return std::max<std::size_t>(16, entryCount + entryCount * 3 / 4);
}

}  // namespace

// Both words of the key pass through the finaliser, so every byte of the
// code reaches the high bits, which pick the bucket: the hash as a fraction
// of 2^64 times the bucket count, for a count that need not be a power of
// two.
std::size_t CodeIndex::homeOf(const Key& key) const {
  const std::uint64_t hash = avalanche(avalanche(key.low ^ seed_) ^ key.high);
  __extension__ typedef unsigned __int128 Wide;
  return static_cast<std::size_t>((static_cast<Wide>(hash) * buckets_.size()) >> 64);
}

std::size_t CodeIndex::next(std::size_t bucket) const { return bucket + 1 == buckets_.size() ? 0 : bucket + 1; }

CodeIndex::Insertion CodeIndex::insert(const Key& key, std::size_t home, std::size_t end, std::size_t slot,
                                       const ShareTable& table, std::size_t& holder) {
  const std::string_view code = key.high == kLongCode ? table.indexedCode(slot) : std::string_view();
  const double earlierPrice = table[slot].earlierPrice;
  std::size_t i = home;
  while (buckets_[i].slot != 0 && !holds(buckets_[i], key, code, table)) {
    i = next(i);
    if (i == end) return Insertion::kPastEnd;
  }
  if (buckets_[i].slot != 0) {
    holder = buckets_[i].slot;
    return Insertion::kRepeated;
  }
  buckets_[i] = {key.low, earlierPrice, static_cast<std::uint32_t>(slot), static_cast<std::uint16_t>(key.high)};
  return Insertion::kInserted;
}

CodeIndex::CodeIndex(std::size_t entryCount) : CodeIndex(entryCount, freshSeed(&entryCount)) {}

CodeIndex::CodeIndex(std::size_t entryCount, std::uint64_t seed)
    : buckets_(capacityFor(entryCount)), seed_(seed), entryCount_(entryCount) {}

void CodeIndex::add(const ShareTable& table, std::vector<RepeatedCode>* repeats) {
  beginAdding(1);
  addShare(table, 0);
  finishAdding(table, repeats);
}

void CodeIndex::beginAdding(std::size_t shares) { shares_.assign(std::max<std::size_t>(shares, 1), Share{}); }

// Each share goes through all the codes in slot order and inserts those
// whose home bucket is in it, so that of equal codes, which share a home,
// the first is kept. A probe that would leave the share is put off; those
// codes go in last, in slot order.
void CodeIndex::addShare(const ShareTable& table, std::size_t share) {
  const std::size_t entryCount = entryCount_;
  Share& found = shares_[share];
  const std::size_t begin = buckets_.size() * share / shares_.size();
  const std::size_t end = buckets_.size() * (share + 1) / shares_.size();
  // The buckets come zero-filled, that is empty, from the kernel. With fewer
  // than four buckets for each entry, every page of them gets codes, so the
  // kernel backs all of the share's pages at once rather than one page
  // fault at a time.
  buckets_.populate(begin, end - begin);
  // The key and home of each code are worked out kAhead codes before it is
  // inserted, and the home fetched when it lies in this share, so that the
  // inserts of a long list wait for several buckets at once.
  constexpr std::size_t kAhead = 8;
  struct Ahead {
    Key key;
    std::size_t home;
  };
  Ahead ahead[kAhead];
  const auto lookAhead = [&](std::size_t slot) {
    Ahead& next = ahead[slot % kAhead];
    next.key = keyOfSlot(table, slot);
    next.home = homeOf(next.key);
    if (next.home >= begin && next.home < end) __builtin_prefetch(&buckets_[next.home], 1);
  };
  for (std::size_t slot = 1; slot <= std::min(entryCount, kAhead); ++slot) lookAhead(slot);
  for (std::size_t slot = 1; slot <= entryCount; ++slot) {
    const auto [key, home] = ahead[slot % kAhead];
    if (slot + kAhead <= entryCount) lookAhead(slot + kAhead);
    if (home < begin || home >= end) continue;
    std::size_t holder = 0;
    // The last share's probes may wrap round to the first bucket, which is
    // another share's.
    switch (insert(key, home, end % buckets_.size() == 0 ? 0 : end, slot, table, holder)) {
      case Insertion::kInserted:
        break;
      case Insertion::kRepeated:
        found.repeats.push_back({slot, holder});
        break;
      case Insertion::kPastEnd:
        found.putOff.push_back(slot);
        break;
    }
  }
}

void CodeIndex::finishAdding(const ShareTable& table, std::vector<RepeatedCode>* repeats) {
  std::vector<std::size_t> putOff;
  for (const Share& share : shares_) putOff.insert(putOff.end(), share.putOff.begin(), share.putOff.end());
  std::sort(putOff.begin(), putOff.end());
  for (const std::size_t slot : putOff) {
    const Key key = keyOfSlot(table, slot);
    std::size_t holder = 0;
    // No probe reaches its home again: the index is never full.
    const std::size_t home = homeOf(key);
    if (insert(key, home, home, slot, table, holder) == Insertion::kRepeated) {
      shares_[0].repeats.push_back({slot, holder});
    }
  }
  if (repeats != nullptr) {
    for (const Share& share : shares_) repeats->insert(repeats->end(), share.repeats.begin(), share.repeats.end());
    std::sort(repeats->begin(), repeats->end(),
              [](const RepeatedCode& a, const RepeatedCode& b) { return a.slot < b.slot; });
  }
  shares_ = {};
}

// Of a bucket that straddles two cache lines only the first is fetched.
void CodeIndex::prefetch(const CodeField& code) const { __builtin_prefetch(&buckets_[homeOf(keyOf(code))]); }

CodeIndex::Key CodeIndex::keyOf(std::string_view code) const {
  if (code.size() <= kCodeWidth && code.find('\0') == std::string_view::npos) {
    CodeField field{};
    if (!code.empty()) std::memcpy(field, code.data(), code.size());
    return keyOf(field);
  }
  // Eight bytes at a time, the last word padded with zeros and the length
  // mixed in, so that codes that differ only in trailing NULs differ.
  std::uint64_t hash = avalanche(seed_ ^ code.size());
  for (std::size_t i = 0; i < code.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, code.data() + i, std::min<std::size_t>(8, code.size() - i));
    hash = avalanche(hash ^ word);
  }
  return {hash, kLongCode};
}

void CodeIndex::prefetch(std::string_view code) const { __builtin_prefetch(&buckets_[homeOf(keyOf(code))]); }

CodeIndex::Match CodeIndex::find(std::string_view code, const ShareTable& table) const {
  const Key key = keyOf(code);
  for (std::size_t i = homeOf(key);; i = next(i)) {
    const Bucket& bucket = buckets_[i];
    if (bucket.slot == 0) return {0, 0};
    if (holds(bucket, key, code, table)) return {bucket.slot, bucket.earlierPrice};
  }
}

CodeIndex::Match CodeIndex::find(const CodeField& code) const {
  const Key key = keyOf(code);
  for (std::size_t i = homeOf(key);; i = next(i)) {
    const Bucket& bucket = buckets_[i];
    if (bucket.slot == 0) return {0, 0};
    if (bucket.holds(key)) return {bucket.slot, bucket.earlierPrice};
  }
}

std::size_t CodeIndex::longestProbe() const {
  std::size_t longest = 0;
  for (std::size_t i = 0; i < buckets_.size(); ++i) {
    if (buckets_[i].slot == 0) continue;
    const std::size_t home = homeOf({buckets_[i].low, buckets_[i].high});
    longest = std::max(longest, i >= home ? i - home : i + buckets_.size() - home);
  }
  return longest;
}

}  // namespace tollvane
