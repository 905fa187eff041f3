// STAND-IN selection of the top movers of each order, kept until the real
// selection replaces the sorts of the movers table.
#include "reports/top_movers.h"

#include <algorithm>
#include <cstdint>

namespace tollvane {
namespace {

// Keeps the `shown` best slots in `best`, in order, by `key` descending; a
// later slot must beat an earlier one strictly.
template <typename Key>
void selectInto(const ShareTable& table, std::size_t moverCount, std::size_t shown, std::size_t* best,
                Key key) {
  std::size_t filled = 0;
  for (std::size_t slot = 1; slot <= moverCount; ++slot) {
    const std::int64_t value = key(table[slot].shiftAbs);
    if (filled == shown && value <= key(table[best[filled - 1]].shiftAbs)) continue;
    std::size_t at = filled < shown ? filled++ : filled - 1;
    while (at > 0 && key(table[best[at - 1]].shiftAbs) < value) {
      best[at] = best[at - 1];
      --at;
    }
    best[at] = slot;
  }
}

}  // namespace

TopMovers selectTopMovers(const ShareTable& table, std::size_t moverCount) {
  TopMovers top{};
  top.shown = std::min(kMoverRows, moverCount);
  if (top.shown == 0) return top;
  selectInto(table, moverCount, top.shown, top.abs,
             [](std::int32_t shift) { return shift < 0 ? -std::int64_t{shift} : std::int64_t{shift}; });
  selectInto(table, moverCount, top.shown, top.right, [](std::int32_t shift) { return std::int64_t{shift}; });
  selectInto(table, moverCount, top.shown, top.left, [](std::int32_t shift) { return -std::int64_t{shift}; });
  return top;
}

}  // namespace tollvane
