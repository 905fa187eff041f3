// The movers: every matched later-list line is a mover entry (its rank
// shift and its name), recorded as the line is matched; the first twenty
// entries of each of three orders are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lists/list_text.h"

#include "lists/line_scan.h"

namespace tollvane {

inline constexpr std::size_t kMoverRows = 20;

// A mover entry: the rank shift and the name of a matched later-list line,
// and the number of its recording (1 for the first matched line), which is
// also the slot whose earlierRank its row's Direction tooltip shows.
struct MoverEntry {
  std::int32_t shift;
  std::size_t recording;
  char name[kNameWidth + 1];
  // A delimited line's whole name, which the page shows.
  bool delimited = false;
  std::string fullName;

  ListText shownName() const { return delimited ? ListText{fullName, true} : ListText::ofField(name, kNameWidth); }
};

// The number of places of a shift, whichever way it goes.
inline std::int64_t shiftMagnitude(std::int32_t shift) { return shift < 0 ? -std::int64_t{shift} : shift; }

// The first kMoverRows mover entries of each of three orders, each stable
// (equal keys keep the order of recording):
// - abs: descending by the absolute value of the shift;
// - right: descending by the shift;
// - left: ascending by the shift.
// Entries are recorded one at a time in the walk; an entry that none of the
// three orders takes is only counted. Nothing is allocated but the whole
// names of delimited lines that an order takes.
class TopMovers {
 public:
  // Records the entry of a matched line: the shift laterRank - earlierRank
  // (in 32 bits, wrapping) and `name`, at most kNameWidth bytes, and for a
  // delimited line its whole name `fullName` (UTF-8).
  void record(std::uint32_t laterRank, std::uint32_t earlierRank, std::string_view name,
              const ListText& fullName = {});

  // Records the entries of `block`, which were recorded after every entry
  // here, as if they had been recorded one by one. Of a block only its
  // kept entries matter: one that an order of the block did not keep is
  // behind at least kMoverRows entries in it already.
  void append(const TopMovers& block);

  // The entries recorded.
  std::size_t count() const { return count_; }
  // The first entries of each order: min(count(), kMoverRows) of them.
  std::span<const MoverEntry> abs() const { return abs_.entries(); }
  std::span<const MoverEntry> right() const { return right_.entries(); }
  std::span<const MoverEntry> left() const { return left_.entries(); }

 private:
  // The first kMoverRows entries offered, by descending key; of equal keys
  // the one offered first comes first.
  class Order {
   public:
    // Whether an entry with `key`, offered now, would be kept.
    bool takes(std::int64_t key) const { return count_ < kMoverRows || key > keys_[kMoverRows - 1]; }
    void offer(std::int64_t key, const MoverEntry& entry);
    std::span<const MoverEntry> entries() const { return {entries_, count_}; }

   private:
    std::size_t count_ = 0;
    std::int64_t keys_[kMoverRows];
    MoverEntry entries_[kMoverRows];
  };

  std::size_t count_ = 0;
  Order abs_;
  Order right_;
  Order left_;
};

}  // namespace tollvane
