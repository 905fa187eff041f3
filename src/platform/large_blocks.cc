// Allocation of the large arrays of a run, aligned for transparent huge pages.
#include "platform/large_blocks.h"

#include <sys/mman.h>

#include <cstdint>

namespace tollvane::large_blocks {

void adviseHugePages(void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
  // Only advice: where huge pages are not to be had, nothing changes.
  if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace tollvane::large_blocks
