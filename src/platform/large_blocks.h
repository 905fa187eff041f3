// An allocator for the few large arrays of a run (the share table, the code
// index, the sort buffer of the movers). Blocks of several megabytes are
// aligned to 2 MiB and offered to the kernel for transparent huge pages, so
// that filling a table of a million records costs hundreds of page faults
// instead of tens of thousands, and random reads miss the TLB less often.
// Smaller blocks come from the ordinary heap.
#pragma once

#include <cstddef>
#include <new>

namespace tollvane {

namespace large_blocks {

inline constexpr std::size_t kHugePage = std::size_t{1} << 21;

// Asks the kernel to back [data, data + size) with huge pages where it can.
void adviseHugePages(void* data, std::size_t size);

}  // namespace large_blocks

template <typename T>
struct LargeBlockAllocator {
  using value_type = T;

  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = count * sizeof(T);
    void* block = ::operator new(bytes, alignmentFor(bytes));
    if (isLarge(bytes)) large_blocks::adviseHugePages(block, bytes);
    return static_cast<T*>(block);
  }

  void deallocate(T* block, std::size_t count) { ::operator delete(block, alignmentFor(count * sizeof(T))); }

  template <typename U>
  bool operator==(const LargeBlockAllocator<U>&) const {
    return true;
  }

 private:
  static bool isLarge(std::size_t bytes) { return bytes >= 4 * large_blocks::kHugePage; }
  static std::align_val_t alignmentFor(std::size_t bytes) {
    constexpr std::size_t kSmall = alignof(T) > alignof(std::max_align_t) ? alignof(T) : alignof(std::max_align_t);
    return std::align_val_t{isLarge(bytes) ? large_blocks::kHugePage : kSmall};
  }
};

}  // namespace tollvane
