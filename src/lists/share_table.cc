// The share table: the later-list line in slot 0, the earlier list and the mover entries behind it.
#include "lists/share_table.h"

namespace tollvane {

ShareTable::ShareTable() : slots_(kInitialSlots) {}

ShareRecord& ShareTable::slotGrowing(std::size_t index) {
  if (index >= slots_.size()) {
    // Doubling keeps the number of remaps logarithmic in the final size.
    std::size_t wanted = slots_.size() * 2;
    if (wanted <= index) wanted = index + 1;
    slots_.resize(wanted);
  }
  return slots_[index];
}

}  // namespace tollvane
