// A growable array of zero-filled elements in memory mapped straight from
// the kernel, for the few large arrays of a run (the share table, the code
// index). Fresh anonymous pages are zero already and are touched only where
// they are written (or all at once, where populate() asks for that), so the
// array is never cleared by the program; growing
// it remaps the pages instead of copying them, and the slots it adds come
// zero-filled from the kernel as well. No second block is ever held beside
// the first.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace tollvane {

namespace zero_block {

// Maps `bytes` of zero-filled memory. Throws std::bad_alloc.
void* map(std::size_t bytes);
// Grows a mapping of `oldBytes` to `newBytes`, possibly moving it; the bytes
// added are zero. Throws std::bad_alloc, leaving the mapping as it was.
void* grow(void* data, std::size_t oldBytes, std::size_t newBytes);
void unmap(void* data, std::size_t bytes);
// Asks the kernel to back the pages that hold `bytes` bytes at `data`, which
// lie in a mapping, with writable pages now. Only advice: where it cannot,
// the pages come as they are first touched.
void populate(void* data, std::size_t bytes);

}  // namespace zero_block

template <typename T>
class ZeroBlock {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                "the elements are made of zero bytes and moved as bytes");

 public:
  // `count` zero-filled elements. Throws std::bad_alloc.
  explicit ZeroBlock(std::size_t count) : data_(static_cast<T*>(zero_block::map(bytesFor(count)))), size_(count) {}
  ~ZeroBlock() { zero_block::unmap(data_, bytesFor(size_)); }
  ZeroBlock(const ZeroBlock&) = delete;
  ZeroBlock& operator=(const ZeroBlock&) = delete;

  // Grows to `count` elements, those added zero-filled; the elements may move.
  // A smaller count changes nothing. Throws std::bad_alloc, leaving the block
  // as it was.
  void resize(std::size_t count) {
    if (count <= size_) return;
    data_ = static_cast<T*>(zero_block::grow(data_, bytesFor(size_), bytesFor(count)));
    size_ = count;
  }

  // Has the kernel back elements `first` to `first + count - 1`, which must
  // exist, with pages at once, for elements whose every page is about to be
  // written: one call instead of a page fault at each page's first touch
  // (two where that touch is a read, which first maps the shared zero page).
  // The elements stay zero; threads may back parts of one block at the same
  // time.
  void populate(std::size_t first, std::size_t count) { zero_block::populate(data_ + first, count * sizeof(T)); }

  T& operator[](std::size_t index) { return data_[index]; }
  const T& operator[](std::size_t index) const { return data_[index]; }
  std::size_t size() const { return size_; }

 private:
  static std::size_t bytesFor(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_alloc();
    return count * sizeof(T);
  }

  T* data_;
  std::size_t size_;
};

}  // namespace tollvane
