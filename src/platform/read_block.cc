// Filling a block of reads from a line reader.
#include "platform/read_block.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace tollvane {

ReadBlock::ReadBlock(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
  // A read's text is shorter than the line buffer; the ends must fit 32 bits.
  if (capacity_ > std::numeric_limits<std::uint32_t>::max() / LineReader::kLineBufferSize) throw std::bad_alloc();
  bytes_ = std::make_unique_for_overwrite<char[]>(capacity_ * LineReader::kLineBufferSize);
  ends_ = std::make_unique_for_overwrite<std::uint32_t[]>(capacity_);
  textLengths_ = std::make_unique_for_overwrite<std::uint8_t[]>(capacity_);
}

ReadStatus ReadBlock::fill(LineReader& list) {
  size_ = 0;
  std::uint32_t used = 0;
  while (size_ < capacity_) {
    // Lines of the usual kind go straight from the reader's buffer into the
    // block, rather than through readLine() and a copy each.
    size_ += list.readLines(capacity_ - size_, bytes_.get(), used, ends_.get() + size_, textLengths_.get() + size_);
    if (size_ == capacity_) break;
    const ReadStatus status = list.readLine();
    if (status != ReadStatus::kLine) return status;
    const std::string_view characters = list.characters();
    std::memcpy(bytes_.get() + used, characters.data(), characters.size());
    used += static_cast<std::uint32_t>(characters.size());
    ends_[size_] = used;
    textLengths_[size_++] = static_cast<std::uint8_t>(list.text().size());
  }
  return ReadStatus::kLine;
}

}  // namespace tollvane
