// Zero-filled blocks mapped from the kernel and grown by remapping.
#include "platform/zero_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tollvane::zero_block {
namespace {

// The kernel maps whole pages.
std::size_t mappedBytes(std::size_t bytes) {
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  if (bytes == 0) return page;
  if (bytes > static_cast<std::size_t>(-1) - page) throw std::bad_alloc();
  return (bytes + page - 1) / page * page;
}

void* mapZeros(std::size_t bytes) {
  void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  return data;
}

}  // namespace

void* map(std::size_t bytes) { return mapZeros(mappedBytes(bytes)); }

void* grow(void* data, std::size_t oldBytes, std::size_t newBytes) {
  const std::size_t oldMapped = mappedBytes(oldBytes);
  const std::size_t newMapped = mappedBytes(newBytes);
  if (newMapped <= oldMapped) return data;
  // The pages written so far move without a copy; the pages added are
  // zero when first read.
  void* moved = ::mremap(data, oldMapped, newMapped, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) throw std::bad_alloc();
  return moved;
}

// One call backs every page that holds the bytes, instead of a page fault
// at each.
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
