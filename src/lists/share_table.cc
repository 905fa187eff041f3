// The share table of the earlier list.
#include "lists/share_table.h"

namespace tollvane {

namespace {

// The words of bits that `slots` slots need.
std::size_t wordsFor(std::size_t slots) { return slots / 64 + 1; }

}  // namespace

ShareTable::ShareTable() : slots_(kInitialSlots), matched_(wordsFor(kInitialSlots)) {}

ShareRecord& ShareTable::slotGrowing(std::size_t index) {
  if (index >= slots_.size()) {
    // Doubling keeps the number of remaps logarithmic in the final size,
    // and makes that size depend only on the largest slot asked for.
    std::size_t wanted = slots_.size();
    while (wanted <= index) wanted *= 2;
    matched_.resize(wordsFor(wanted));
    slots_.resize(wanted);
  }
  return slots_[index];
}

}  // namespace tollvane
