// An index from code to the first earlier-list slot that holds it, so that a
// later-list line is matched without a scan of the whole earlier list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "lists/share_table.h"
#include "platform/zero_block.h"

namespace tollvane {

class CodeIndex {
 public:
  // A code's first slot, 0 when there is none, and that slot's earlierPrice.
  struct Match {
    std::size_t slot;
    double earlierPrice;
  };

  // A slot that the index leaves out, since an earlier slot holds its code.
  struct RepeatedCode {
    std::size_t slot;
    std::size_t firstSlot;  // the slot that the code is found in
  };

  // Room for `entryCount` codes, which add() then puts in, so that the index
  // has its memory before the codes go in. The hash is keyed with a seed
  // drawn for each index, so that no list can be made to collide in every
  // run; what is found never depends on it.
  explicit CodeIndex(std::size_t entryCount);
  // The same with a given seed, for tests that need one bucket order.
  CodeIndex(std::size_t entryCount, std::uint64_t seed);

  // Indexes the codes of slots 1 to entryCount of `table`, once; of equal
  // codes only the first, the one with the lowest slot number, is kept. Each
  // entry keeps its slot's earlierPrice as it is now, which the walk over the
  // later list leaves alone. When `repeats` is given, every slot left out is
  // appended to it, in slot order.
  void add(const ShareTable& table, std::vector<RepeatedCode>* repeats = nullptr);

  // The same in parts that threads may index at once: beginAdding(shares),
  // then addShare() for each share, then finishAdding(). A share is a part
  // of the buckets and takes the codes whose home bucket lies in it; where a
  // code lands never changes what find() finds.
  void beginAdding(std::size_t shares);
  void addShare(const ShareTable& table, std::size_t share);
  void finishAdding(const ShareTable& table, std::vector<RepeatedCode>* repeats);

  // A code field as the table holds one: kCodeWidth characters and a
  // terminator. Only the bytes in front of its first NUL are the code.
  using CodeField = char[kCodeWidth + 1];

  // The first slot whose code equals `code` byte for byte up to its
  // terminator, with that slot's earlierPrice, so that the caller needs no
  // read of the slot itself (slots of a long list lie far apart in memory);
  // slot 0 and price 0 when there is none.
  Match find(const CodeField& code) const;

  // The first slot whose code, as table.indexedCode() gives it, equals
  // `code`, of any length: for a delimited list, whose codes the index holds
  // whole. `table` is the table the index was made of.
  Match find(std::string_view code, const ShareTable& table) const;

  // What find() gives for the code of slot `slot` of `table`, the table the
  // index was made of.
  Match findCodeOf(const ShareTable& table, std::size_t slot) const {
    return table.hasFullTexts() ? find(table.indexedCode(slot), table) : find(table[slot].code);
  }

  // Starts fetching the memory where find(code) begins. Work done between
  // the two overlaps the fetch, which for a long list is a cache miss.
  void prefetch(const CodeField& code) const;
  void prefetch(std::string_view code) const;

  // The longest distance of an indexed code from its home bucket: the most
  // buckets a lookup of an indexed code reads beyond the first.
  std::size_t longestProbe() const;

 private:
  // A code up to its terminator, zero-padded; codes hold no NUL bytes, so
  // equal keys are equal codes. `low` holds bytes 0 to 7, `high` bytes 8
  // and 9, so it is below 2^16. A longer code of a delimited list, which is
  // UTF-8 and so never holds the byte 0xFF, has a hash of its bytes in `low`
  // and kLongCode in `high`; equal keys then need a look at the codes.
  struct Key {
    std::uint64_t low;
    std::uint64_t high;
  };
  static constexpr std::uint64_t kLongCode = 0xFFFF;

  // A key's high word holds two bytes of the code, so a bucket takes 24
  // bytes rather than 32: a quarter less memory, and fewer pages to fetch
  // and to find in a long list, for one bucket in four that straddles two
  // cache lines.
  struct Bucket {
    std::uint64_t low;
    double earlierPrice;
    std::uint32_t slot;  // 0 marks an empty bucket
    std::uint16_t high;

    bool holds(const Key& key) const { return low == key.low && high == key.high; }
  };
  static_assert(sizeof(Bucket) == 24, "the fields and two bytes of padding make a bucket");


  static Key keyOf(const CodeField& code);
  Key keyOf(std::string_view code) const;
  // The key of slot `slot`'s code.
  Key keyOfSlot(const ShareTable& table, std::size_t slot) const {
    return table.hasFullTexts() ? keyOf(table.indexedCode(slot)) : keyOf(table[slot].code);
  }
  // Whether `bucket` holds the code `code` whose key is `key`.
  bool holds(const Bucket& bucket, const Key& key, std::string_view code, const ShareTable& table) const {
    return bucket.holds(key) && (key.high != kLongCode || table.indexedCode(bucket.slot) == code);
  }
  std::size_t homeOf(const Key& key) const;
  // The bucket after `bucket`, the first after the last.
  std::size_t next(std::size_t bucket) const;
  // What became of a code given to insert().
  enum class Insertion { kInserted, kRepeated, kPastEnd };
  // Inserts the key unless a bucket holds it already, whose slot is then
  // put into `holder`. A probe that would reach bucket `end` stops there
  // and inserts nothing: kPastEnd.
  Insertion insert(const Key& key, std::size_t home, std::size_t end, std::size_t slot, const ShareTable& table,
                   std::size_t& holder);

  // What indexing a share leaves for finishAdding(): the slots it left out
  // and those whose probe would have left the share.
  struct Share {
    std::vector<RepeatedCode> repeats;
    std::vector<std::size_t> putOff;
  };

  ZeroBlock<Bucket> buckets_;
  std::vector<Share> shares_;
  std::uint64_t seed_ = 0;
  std::size_t entryCount_ = 0;
};

}  // namespace tollvane
