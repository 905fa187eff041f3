// Zero-filled blocks mapped from the kernel and grown by remapping.
#include "platform/zero_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tollvane::zero_block {
namespace {

constexpr std::size_t kHugePage = std::size_t{1} << 21;

// The kernel maps whole pages. A block of a huge page or more is made of
// whole huge pages, so that growing and unmapping name the same pages as
// mapping did.
std::size_t mappedBytes(std::size_t bytes) {
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t unit = bytes >= kHugePage ? kHugePage : page;
  if (bytes == 0) return unit;
  if (bytes > static_cast<std::size_t>(-1) - unit) throw std::bad_alloc();
  return (bytes + unit - 1) / unit * unit;
}

// Blocks up to this size are backed by huge pages, larger ones by small pages.
constexpr std::size_t kHugePageLimit = std::size_t{8} << 20;

// Asks for huge pages where the kernel gives them only on request, for a
// block of up to kHugePageLimit bytes, and for small pages beyond: a block
// remapped keeps the advice of its first mapping, so a block that grows past
// the limit is told to stop. The few huge pages of a small block save most of
// its page faults (a 100 000-line run took 58 ms instead of 69). Many fresh
// huge pages at once can cost far more than they save: in a virtual machine
// whose host takes back free memory in huge-page units, each is first
// faulted in by the host (a million-line run took 0.85 s with them and
// 0.66 s without).
void adviseHugePages(void* data, std::size_t bytes) {
#if defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
  // Only advice: where huge pages are not to be had, nothing changes.
  ::madvise(data, bytes, bytes <= kHugePageLimit ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

void* mapAnywhere(std::size_t bytes) {
  void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  return data;
}

// `bytes` of fresh memory; when they are whole huge pages, starting on a
// huge-page boundary, so that huge pages can back them where they are asked
// for.
void* mapAligned(std::size_t bytes) {
  if (bytes < kHugePage) {
    void* data = mapAnywhere(bytes);
    adviseHugePages(data, bytes);
    return data;
  }
  if (bytes > static_cast<std::size_t>(-1) - kHugePage) throw std::bad_alloc();
  char* wide = static_cast<char*>(mapAnywhere(bytes + kHugePage));
  const auto start = reinterpret_cast<std::uintptr_t>(wide);
  const std::size_t head = ((start + kHugePage - 1) & ~(kHugePage - 1)) - start;
  if (head > 0) ::munmap(wide, head);
  if (head < kHugePage) ::munmap(wide + head + bytes, kHugePage - head);
  adviseHugePages(wide + head, bytes);
  return wide + head;
}

}  // namespace

void* map(std::size_t bytes) { return mapAligned(mappedBytes(bytes)); }

void* grow(void* data, std::size_t oldBytes, std::size_t newBytes) {
  const std::size_t oldMapped = mappedBytes(oldBytes);
  const std::size_t newMapped = mappedBytes(newBytes);
  if (newMapped <= oldMapped) return data;
  // The pages written so far move into an aligned range without a copy; the
  // rest of the range stays untouched, zero when first read.
  void* target = mapAligned(newMapped);
  void* moved = ::mremap(data, oldMapped, newMapped, MREMAP_MAYMOVE | MREMAP_FIXED, target);
  if (moved == MAP_FAILED) {
    ::munmap(target, newMapped);
    throw std::bad_alloc();
  }
  adviseHugePages(moved, newMapped);
  return moved;
}

// The small pages that hold the bytes: a block mapped in huge-page units
// need not be backed beyond them. One call backs them all instead of a page
// fault at each (the code index's buckets, paired: without it 1M lines take
// 1.31x the wall time, 100k 1.00x).
void populate(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(data) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes + page - 1) / page * page;
  ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

void unmap(void* data, std::size_t bytes) { ::munmap(data, mappedBytes(bytes)); }

}  // namespace tollvane::zero_block
