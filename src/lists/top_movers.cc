// Keeping the first twenty mover entries of each order.
#include "lists/top_movers.h"

#include <algorithm>
#include <cstring>

namespace tollvane {

void TopMovers::Order::offer(std::int64_t key, const MoverEntry& entry) {
  if (!takes(key)) return;
  // Full: an equal key was offered later than every kept one, so only a
  // greater key gets in, and the last one kept drops out.
  if (count_ == kMoverRows) --count_;
  std::size_t at = count_;
  for (; at > 0 && keys_[at - 1] < key; --at) {
    keys_[at] = keys_[at - 1];
    entries_[at] = entries_[at - 1];
  }
  keys_[at] = key;
  entries_[at] = entry;
  ++count_;
}

void TopMovers::record(std::uint32_t laterRank, std::uint32_t earlierRank, std::string_view name,
                       const ListText& fullName) {
  ++count_;
  const auto shift = static_cast<std::int32_t>(laterRank - earlierRank);
  const std::int64_t absKey = shiftMagnitude(shift);
  const std::int64_t rightKey = shift;
  const std::int64_t leftKey = -std::int64_t{shift};
  // Past the first lines of a long list almost no entry gets into any order.
  if (!abs_.takes(absKey) && !right_.takes(rightKey) && !left_.takes(leftKey)) return;
  MoverEntry entry{shift, count_, {}, fullName.utf8, std::string(fullName.bytes)};
  std::memcpy(entry.name, name.data(), std::min(name.size(), kNameWidth));
  abs_.offer(absKey, entry);
  right_.offer(rightKey, entry);
  left_.offer(leftKey, entry);
}

void TopMovers::append(const TopMovers& block) {
  // The block's kept entries in the order of their recording, each once.
  MoverEntry entries[3 * kMoverRows];
  std::size_t count = 0;
  for (const Order* order : {&block.abs_, &block.right_, &block.left_}) {
    for (const MoverEntry& entry : order->entries()) entries[count++] = entry;
  }
  std::sort(entries, entries + count,
            [](const MoverEntry& a, const MoverEntry& b) { return a.recording < b.recording; });
  const std::size_t before = count_;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && entries[i].recording == entries[i - 1].recording) continue;
    MoverEntry entry = entries[i];
    entry.recording += before;
    abs_.offer(shiftMagnitude(entry.shift), entry);
    right_.offer(entry.shift, entry);
    left_.offer(-std::int64_t{entry.shift}, entry);
  }
  count_ = before + block.count_;
}

}  // namespace tollvane
