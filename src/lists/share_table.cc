// The share table of the earlier list.
#include "lists/share_table.h"

#include <algorithm>
#include <cstring>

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
    if (fullTexts_) fullTexts_->resize(wanted);
    slots_.resize(wanted);
  }
  return slots_[index];
}

void ShareTable::keepFullTexts() {
  if (!fullTexts_) fullTexts_.emplace(slots_.size());
}

void ShareTable::setFullText(std::size_t index, std::string_view code, std::string_view name) {
  // Texts are copied into blocks of their own, each taken whole, so that a
  // text never moves once set.
  constexpr std::size_t kTextBlockBytes = 1 << 20;
  const std::size_t size = code.size() + name.size();
  if (size > textsLeft_) {
    const std::size_t bytes = std::max(size, kTextBlockBytes);
    textBlocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
    textsFree_ = textBlocks_.back().get();
    textsLeft_ = bytes;
  }
  if (!code.empty()) std::memcpy(textsFree_, code.data(), code.size());
  if (!name.empty()) std::memcpy(textsFree_ + code.size(), name.data(), name.size());
  (*fullTexts_)[index] = {textsFree_, static_cast<std::uint32_t>(code.size()),
                          static_cast<std::uint32_t>(name.size())};
  textsFree_ += size;
  textsLeft_ -= size;
}

}  // namespace tollvane
